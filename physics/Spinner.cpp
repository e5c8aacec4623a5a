#include "physics/Spinner.h"

#include "physics/Body.h"

#include <cmath>

void Spinner::apply() {
    if (!mEnabled || !mBody) {
        return;
    }
    const float omega = mBody->angularVelocity();
    if (mMaxSpeed > std::fabs(omega)) {
        mBody->mTorque += mDriveTorque; // directly: the engine does not consult mFixed
    }
}
