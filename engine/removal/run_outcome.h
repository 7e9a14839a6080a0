#pragma once

// How a run ended for the product, and the exit code "/RESULTCODES" ends the process with: the codes
// deployment tools know from installer packages. Free of the platform (built and tested natively too).

enum class RunOutcome {
    kRemoved,        // the uninstall sequence ran to its end
    kKept,           // the user left the wizard (or a retention tip) without uninstalling
    kFailed,         // the product was not removed: refused, damaged, interrupted or crashed
    kRestartNeeded,  // removed, but files of the product go only at the next restart or logon
    kRestored,       // a restore run ("/K") put the product back
};

constexpr int kExitSuccess = 0;
constexpr int kExitUserCancelled = 1602;
constexpr int kExitFatalError = 1603;
constexpr int kExitRestartNeeded = 3010;

// "removed", "kept", "failed", "restart_needed", "restored": the summary's "outcome".
const char* OutcomeName(RunOutcome outcome);
int OutcomeExitCode(RunOutcome outcome);
// The exit code a first start passes on from its temporary copy. Only the codes above come from a copy
// that ended its run; anything else (an exception code, a killed process) is a failure.
int RelayedExitCode(unsigned long copyExitCode);
