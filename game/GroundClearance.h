// Whether a beam drawn into the ground comes out of it by being lifted onto the floor.
//
// The build zone reaches 2 units down into the floor, whose left edge lies against the left wall
// and whose top, right of x = 15, is covered by the ramp. A beam drawn with a corner deep in the
// floor is pushed out through the floor's nearest edge: up onto the floor when that is the top,
// as the floor is meant to do, but down through the floor and out of the world when the bottom is
// nearer, sideways into the seam with the wall when the left edge is, or back and forth between
// the floor and the ramp. The beam tool asks this before it makes a beam and makes none where
// the answer is no; a beam it makes is the one drawn, as always.
//
// Pure function of the outline and the level's ground.
#pragma once

#include "physics/Polygon.h"

// Runs the level's contact pass on a lone copy of the beam, with no time passing, as the paused
// world runs it once the beam is made, and tells whether it only lifted the beam (or left it
// where it was) and left it clear of the ground: every corner above the floor's top, between
// the walls and below the ceiling, in no ground piece, and no ground corner in the beam, give or
// take the rounding of the corrections. worldOutline is the beam's rectangle in world units,
// wound clockwise; mass its length.
bool comesOutOfTheGround(const Polygon& worldOutline, float mass);
