// The lean on a scaled screen: the same hand movement, measured as a fraction of the picture,
// leans the rider exactly as it does at 1x, and the ride sees (and records) the same movement.
#include <gtest/gtest.h>

#include <vector>

#include "picture/viewport.h"
#include "support/riding_fixture.h"

namespace riding_test {
namespace {

class RidingScaledPointerTest : public RidingTest {
protected:
    struct Trace {
        std::vector<int> seen;       // the movement the ride read each tick (what a replay records)
        std::vector<float> steer, body;
    };

    // Rides the moves (in picture pixels) with the pointer captured, the hand moving s·d screen
    // pixels for each d on the given screen.
    Trace ride(const Viewport& viewport, const std::vector<int>& moves) {
        SetUp();
        fake.setViewport(viewport, ScaleFilter::Smooth);
        fake.setMouseRange(15, 15, 1009, 753);
        fake.positionMouse(512, 384);
        input().lastMouseX = fake.mouseX();
        input().lastMouseY = fake.mouseY();
        input().mouseCapture = 1;
        Trace trace;
        for (int d : moves) {
            fake.mx += d * viewport.w / PICTURE_W;
            tick();
            trace.seen.push_back(input().mouseDX);
            trace.steer.push_back(w.steerAngle);
            trace.body.push_back(w.bodyAngle);
        }
        fake.setViewport(Viewport(), ScaleFilter::Smooth);
        return trace;
    }
};

TEST_F(RidingScaledPointerTest, SameFractionOfThePictureLeansTheSameAtEveryScale) {
    // Multiples of 32 picture pixels are whole screen pixels at every scale below. The pointer
    // crosses the capture's edges twice (at 960 and at 64), where it is put back to the middle,
    // and stays inside the mouse range, which the fake holds only when it is set.
    const std::vector<int> moves = {32, -64, 96, 0, 160, -32, 256, 256, -480, -160, -64, 64, 32, 0, -96};
    const Trace reference = ride(Viewport(), moves);
    ASSERT_EQ(reference.seen, moves);
    const Viewport screens[] = {
        fitPicture(1920, 1080, ScaleFilter::Smooth),
        fitPicture(3840, 2160, ScaleFilter::Smooth),
        fitPicture(3840, 2160, ScaleFilter::Sharp),
        fitPicture(2048, 1536, ScaleFilter::Smooth),
    };
    for (const Viewport& v : screens) {
        SCOPED_TRACE(testing::Message() << v.screenW << "x" << v.screenH << " picture " << v.w << "x" << v.h);
        const Trace scaled = ride(v, moves);
        EXPECT_EQ(scaled.seen, reference.seen);
        EXPECT_EQ(scaled.steer, reference.steer);
        EXPECT_EQ(scaled.body, reference.body);
    }
}

}  // namespace
}  // namespace riding_test
