#pragma once
// Hint texts by key. A control's tool tip may be "#" and a key instead of the text; an
// application-wide event filter resolves such tool tips before they are shown, and turns "~"
// into line breaks in every tool tip.

#include <QMap>
#include <QObject>
#include <QString>

class TTextPool {
public:
    // The program's entries.
    TTextPool();
    // Keys compare without regard to case; a key already present gets the new text.
    void AddText(const QString& key, const QString& text);
    // The text, or "<???>" for a key that is not in the pool.
    QString GetText(const QString& key) const;
    // An empty hint stays empty; a hint beginning with "#" is a key and becomes its text; every
    // "~" becomes a line break.
    void ResolveHint(QString& hint) const;

private:
    QMap<QString, QString> m_texts; // case-folded key -> text
};

TTextPool& TextPool();

// Tool tips: light yellow (255, 255, 224), shown 12.5 seconds, "#key" and "~" resolved.
inline constexpr int HintDisplayMs = 12500;
class THintFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
// Sets the tool tip colours and installs the filter on the application (once).
void InstallHintHandler();
