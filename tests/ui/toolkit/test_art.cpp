#include "tests/ui/toolkit/test_art.h"

#include "ui/toolkit/skin_resources.h"

void TestArt::Register() {
    struct Entry {
        int id, frames;
    } entries[] = {{kStrip3, 3}, {kCheck8, 8},  {kNine, 1},        {kBar, 1},
                   {kBack, 1},   {kHalfRed, 1}, {kDemoSpinner, 4}, {kDemoTick, 1}};
    CSkinResources* skin = CSkinResources::Instance();
    for (const Entry& e : entries) skin->RegisterImage(e.id, e.id, e.frames);
}
