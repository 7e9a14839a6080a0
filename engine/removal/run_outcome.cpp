#include "engine/removal/run_outcome.h"

const char* OutcomeName(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::kRemoved:
            return "removed";
        case RunOutcome::kKept:
            return "kept";
        case RunOutcome::kRestartNeeded:
            return "restart_needed";
        case RunOutcome::kRestored:
            return "restored";
        case RunOutcome::kFailed:
            break;
    }
    return "failed";
}

int OutcomeExitCode(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::kRemoved:
        case RunOutcome::kRestored:
            return kExitSuccess;
        case RunOutcome::kKept:
            return kExitUserCancelled;
        case RunOutcome::kRestartNeeded:
            return kExitRestartNeeded;
        case RunOutcome::kFailed:
            break;
    }
    return kExitFatalError;
}

int RelayedExitCode(unsigned long copyExitCode) {
    switch (copyExitCode) {
        case kExitSuccess:
        case kExitUserCancelled:
        case kExitFatalError:
        case kExitRestartNeeded:
            return static_cast<int>(copyExitCode);
        default:
            return kExitFatalError;
    }
}
