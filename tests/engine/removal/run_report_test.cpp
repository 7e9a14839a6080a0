// Whether the run summary says the run completed, whatever order the engine's end and a crash come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/removal/run_report.h"

namespace {

enum class Event { kEngineEnd, kCrash };

TEST(RunReportTest, CompletedOnlyWhenTheEngineEndedAndNothingCrashed) {
    struct Case {
        std::vector<Event> events;
        bool completed;
    };
    const Case cases[] = {
        {{}, false},
        {{Event::kEngineEnd}, true},
        {{Event::kCrash}, false},
        {{Event::kEngineEnd, Event::kCrash}, false},
        // The engine reaches its end on its own thread while a crash on another is being reported.
        {{Event::kCrash, Event::kEngineEnd}, false},
    };
    for (const Case& c : cases) {
        CRunReport report;
        for (Event event : c.events) event == Event::kEngineEnd ? report.SetCompleted() : report.SetNotCompleted();
        const std::string json = report.ToJson(L"uninstall");
        EXPECT_NE(json.find(c.completed ? "\"completed\":true" : "\"completed\":false"), std::string::npos)
            << json << " after " << c.events.size() << " events";
    }
}

}  // namespace
