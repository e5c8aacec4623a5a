#include "Pile.h"

#include <ctime>

namespace PhysicsBench {

std::unique_ptr<Scenes::Scene> makePile(int count) {
    auto scene = std::make_unique<Scenes::Scene>();
    scene->addGround();
    Scenes::dropBeams(*scene, count, kPileSeed);
    return scene;
}

std::int64_t threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace PhysicsBench
