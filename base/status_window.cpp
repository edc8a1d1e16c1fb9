#include "base/status_window.h"

#include <QString>

namespace {

class TSilentStatusWindow final : public TStatusWindow {
public:
    void ShowText(const QString&, bool) override { }
    void ShowProgress(const QString&, int) override { }
    void ResetProgress(int) override { }
    void StepProgress() override { }
    void SetProgress(int) override { }
    void HideStatus(bool) override { }
};

TSilentStatusWindow SilentStatusWindow;
TStatusWindow* InstalledWindow = &SilentStatusWindow;

} // namespace

TStatusWindow& StatusWindow()
{
    return *InstalledWindow;
}

void SetStatusWindow(TStatusWindow* window)
{
    InstalledWindow = window ? window : &SilentStatusWindow;
}

TStatusScope::TStatusScope(const QString& text, int steps)
{
    StatusWindow().ShowProgress(text, steps);
}

TStatusScope::~TStatusScope()
{
    StatusWindow().HideStatus(true);
}
