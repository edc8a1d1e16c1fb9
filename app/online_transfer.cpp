/*
 * Derives transfer options from the server settings and chains the open transfer scopes through
 * InnermostScope. The outermost scope alone owns the window and the token that is cancelled; inner
 * ones forward to it. Each scope puts its predecessor back when it ends, so scopes must end in
 * reverse order of opening.
 */
#include "app/online_transfer.h"

#include "app/server_client.h"
#include "app/status_windows.h"
#include "base/status_window.h"

namespace {

TTransferScope* InnermostScope = nullptr;

} // namespace

THttpGetOptions OnlineTransferOptions(TTransferSize size, qint64 maxBytes, qint64 expectedBytes)
{
    const TServerSettings& s = ServerSettings();
    THttpGetOptions options;
    options.TimeoutMs = s.TimeoutSeconds * 1000;
    options.DeadlineMs = s.DeadlineSeconds * 1000;
    if (size == TTransferSize::Large) {
        // The setting is in KB per second: 5 becomes 5120 bytes per second.
        options.DeadlineBytesPerSecond = qint64(s.MinimumKBPerSecond) * 1024;
        options.ExpectedBytes = expectedBytes;
    }
    options.MaxBytes = maxBytes;
    return options;
}

TTransferScope::TTransferScope(const QString& text, int steps)
    : m_outer(InnermostScope)
{
    InnermostScope = this;
    if (m_outer)
        return;
    TFrmStatus* window = FrmStatus();
    // A status window that was already visible belongs to someone else: its text is left alone and
    // it is not hidden at the end.
    m_hideWindow = !(window && window->isVisible());
    if (window)
        window->SetCancelHandler([this] { m_cancel.Cancel(); });
    if (m_hideWindow)
        StatusWindow().ShowProgress(text, steps);
}

TTransferScope::~TTransferScope()
{
    InnermostScope = m_outer;
    if (m_outer)
        return;
    // Hidden first, so that dropping the button does not show the window once more.
    if (m_hideWindow)
        StatusWindow().HideStatus(true);
    if (TFrmStatus* window = FrmStatus())
        window->SetCancelHandler({});
}

THttpGetResult OnlineGet(const QUrl& url, THttpGetOptions options, const QString& text)
{
    // Declared before the request, so the token that options.Cancel points to outlives HttpGet.
    TTransferScope scope(text);
    options.Cancel = &scope.Cancel();
    // The transfer window blocks every other window, so input may flow: it reaches only
    // "Abbrechen".
    const TFrmStatus* window = FrmStatus();
    options.UserInput = window && window->isVisible() && window->Cancellable();
    return HttpGet(url, options);
}
