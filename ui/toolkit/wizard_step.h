#pragma once
#include <windows.h>

// Step reports of the wizard's windows wait in this process until their notify window takes them; the
// WM_WIZARD_STEP it is posted carries nothing. A WM_WIZARD_STEP that another program posts or sends
// finds no report of its own and changes nothing.
namespace WizardSteps {

struct Report {
    WPARAM step;      // WizardStep
    LPARAM argument;  // 0 ends the program, non-zero goes on
};

// Queues the report for `notifyWnd` and posts it the bare WM_WIZARD_STEP; false when that fails.
bool Post(HWND notifyWnd, WPARAM step, LPARAM argument);
// Takes the oldest report queued for `hwnd`; false when none is.
bool Take(HWND hwnd, Report* report);

}  // namespace WizardSteps
