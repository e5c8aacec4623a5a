// The goal test and the score of a run.
//
// Pure functions of the machine and its totals; the game runs the goal test in every frame while
// the simulation runs, and the score text shows score() once the run has finished.
#pragma once

#include "physics/Polygon.h"

#include <list>

namespace Physics {
class Body;
}

// True when every corner of every beam, in world units, lies inside the goal zone. With no beams
// the answer is true. Springs and engines are not bodies and do not count.
bool machineInGoal(const std::list<Physics::Body*>& beams, const Polygon& goalZone);

// 100 * weight^2 / cost, computed as cost / weight, times 0.01f, then weight divided by that, with
// the intermediate results in double precision and the result rounded to a float. weight in kg
// (the beams' total length), cost a plain number. Not finite when cost or weight is 0 (infinite
// for a machine without springs and engines, NaN for no machine at all): the caller decides what
// to show then.
float score(float weight, float cost);
