#pragma once
// Resource ids of the test art (tests/ui/toolkit/data/<id>_<name>.svg), also its skin image ids.
namespace TestArt {
constexpr int kStrip3 = 9001;   // 30x10, three frames: red, green, blue
constexpr int kCheck8 = 9002;   // 80x10, eight frames of their own colour
constexpr int kNine = 9003;     // 20x20, sixteen 5x5 squares of their own colour
constexpr int kBar = 9004;      // 40x6 #3366ff
constexpr int kBack = 9005;     // 40x6 #dddddd
constexpr int kHalfRed = 9006;  // 10x10 red at alpha 0.5

// The demo's own pictures (the skin has no animation strip and no small icon).
constexpr int kDemoSpinner = 9106;  // four 24x24 frames
constexpr int kDemoTick = 9107;     // 20x20 icon

// Registers the test art with the skin registry (GDI+ must be up).
void Register();
}  // namespace TestArt
