// Machine files the tests share, as the game writes them without its comments.
//
// kFallingIntoGoal: two beams over the goal zone, the lower with an engine, a spring between them
// (weight 14, cost 156). Started, they fall into the goal; fulcrix --score gives "Score: 125.641"
// and "Time: 1.25". The game's own operations make exactly this machine
// (MachineFile.TheFileOfTheTestsIsTheGamesMachine).
#pragma once

constexpr const char* kFallingIntoGoal = "Fulcrix machine 1\n"
                                         "weight 14\n"
                                         "cost 156\n"
                                         "beams 2\n"
                                         "springs 1\n"
                                         "engines 1\n"
                                         "beam 0 8 49 33 0 0 0 0 -4 -1 -4 1 4 1 4 -1\n"
                                         "beam 1 6 49 36 0 0 0 0 -3 -1 -3 1 3 1 3 -1\n"
                                         "engine 0 0 0 -400 3.1415927 1\n"
                                         "spring 0 1 900 4 3 1 0 1 0\n"
                                         "end\n";
