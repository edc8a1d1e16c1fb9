#pragma once
// Online transfers as the user meets them. Each runs in the transfer window: the status
// window with the transfer's text, its progress and "Abbrechen", blocking every other window
// while it waits, so the window keeps painting and the user can always stop it. Each has the
// silence time-out and a deadline of the server settings; when one of them ends it, or the
// user does, the transfer answers failure with a German reason.

#include "platform/system/http_get.h"

#include <QString>

// What a transfer fetches decides its deadline: small things (commands, catalogue, index,
// previews, version files, notes) have the fixed deadline, large ones (a template, a picture,
// a program package) the fixed deadline plus their size at the minimum rate.
enum class TTransferSize { Small, Large };

// The options of the server settings for a transfer of this kind, at most maxBytes;
// expectedBytes is a size known beforehand (0: none).
THttpGetOptions OnlineTransferOptions(TTransferSize size, qint64 maxBytes, qint64 expectedBytes = 0);

// Opens the transfer window with the text and a bar of `steps` steps; a scope opened while
// another is open joins it (text and bar stay), so a series of transfers shares one window
// and one "Abbrechen". Without the program's window (tests) nothing is shown, but the scope's
// token still ends its transfers.
class TTransferScope {
public:
    explicit TTransferScope(const QString& text, int steps = 100);
    ~TTransferScope();
    TTransferScope(const TTransferScope&) = delete;
    TTransferScope& operator=(const TTransferScope&) = delete;

    // Set by "Abbrechen": the running transfer ends at once and no further one starts.
    THttpCancel& Cancel() { return m_outer ? m_outer->Cancel() : m_cancel; }
    bool Cancelled() { return Cancel().Cancelled(); }

private:
    TTransferScope* m_outer;
    THttpCancel m_cancel;
    bool m_hideWindow = false;
};

// A GET within the current transfer scope, or within a scope of its own with `text`.
THttpGetResult OnlineGet(const QUrl& url, THttpGetOptions options, const QString& text);
