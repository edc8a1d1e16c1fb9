#include "dialogs/layout/fra_text.h"

#include "base/font_services.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "dialogs/layout/dlg_schriften.h"
#include "dialogs/layout/dlg_sonderzeichen.h"
#include "dialogs/layout/fra_schrift.h"
#include "dialogs/layout/fra_text_infos.h"
#include "document/feld_text_basis.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum TQuickButton {
    qbSchrift,
    qbNormal,
    qbFett,
    qbKursiv,
    qbUnterstrichen,
    qbDurchgestrichen,
    qbSonderzeichen,
    qbSymbole,
    qbBereichSchrift,
    qbTrennstelle,
    qbCount
};

TImageList& QuickFontImages()
{
    static TImageList* images = [] {
        auto* list = new TImageList(16, 16);
        for (int index = 0; index < qbCount; ++index)
            list->Add(QuickFontGlyph(index));
        return list;
    }();
    return *images;
}

void DrawLetter(QPainter& p, const QString& text, bool bold, bool italic, int pixels = 13)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

} // namespace

QString MemoTextOfField(const QString& text)
{
    QString memo = text;
    return memo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString FieldTextOfMemo(const QString& text)
{
    QString field = text;
    return field.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QImage QuickFontGlyph(int index)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink(0, 0, 96);
    p.setPen(ink);
    switch (index) {
    case qbSchrift: // a letter with a small dialog frame
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        DrawLetter(p, QStringLiteral("A"), false, false, 12);
        break;
    case qbNormal:
        DrawLetter(p, QStringLiteral("N"), false, false);
        break;
    case qbFett:
        DrawLetter(p, QStringLiteral("F"), true, false);
        break;
    case qbKursiv:
        DrawLetter(p, QStringLiteral("K"), false, true);
        break;
    case qbUnterstrichen:
        DrawLetter(p, QStringLiteral("U"), false, false, 12);
        p.drawLine(3, 15, 13, 15);
        break;
    case qbDurchgestrichen:
        DrawLetter(p, QStringLiteral("S"), false, false);
        p.drawLine(2, 8, 14, 8);
        break;
    case qbSonderzeichen:
        DrawLetter(p, QString(QChar(0x03A9)), false, false);
        break;
    case qbSymbole: { // a heart
        QPainterPath heart;
        heart.moveTo(8, 14);
        heart.cubicTo(1, 9, 1, 3, 5, 3);
        heart.cubicTo(7, 3, 8, 5, 8, 6);
        heart.cubicTo(8, 5, 9, 3, 11, 3);
        heart.cubicTo(15, 3, 15, 9, 8, 14);
        p.fillPath(heart, QColor(200, 0, 0));
        break;
    }
    case qbBereichSchrift: { // a letter with an arrow back
        DrawLetter(p, QStringLiteral("A"), false, false, 11);
        p.setPen(QPen(QColor(0, 128, 0), 1.5));
        p.drawLine(QPointF(1, 13.5), QPointF(9, 13.5));
        p.drawLine(QPointF(1, 13.5), QPointF(4, 10.5));
        break;
    }
    default: // conditional hyphen: a broken bar between two letter stubs
        p.drawLine(1, 12, 4, 12);
        p.drawLine(12, 12, 15, 12);
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(8, 2, 8, 6);
        p.drawLine(8, 9, 8, 13);
        break;
    }
    return image;
}

TFraText::TFraText(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FraText"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    GBText = new TOskGroupBox(QStringLiteral(" Text: "), this);
    GBText->setObjectName(QStringLiteral("GBText"));
    outer->addWidget(GBText);
    auto* column = new QVBoxLayout(GBText);
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    column->addLayout(row);

    struct TButtonRow {
        TImgSpeedBtn** Button;
        const char* Name;
        const char* Hint;
        int Group;
    };
    const std::array<TButtonRow, qbCount> buttons = { {
        { &BtnFSSchrift, "BtnFSSchrift", "Andere Schrift", 0 },
        { &BtnFSNormal, "BtnFSNormal", "Normal", 0 },
        { &BtnFSFett, "BtnFSFett", "Fett", 1 },
        { &BtnFSKursiv, "BtnFSKursiv", "Kursiv", 2 },
        { &BtnFSUnterstrichen, "BtnFSUnterstrichen", "Unterstrichen", 3 },
        { &BtnFSDurchgestrichen, "BtnFSDurchgestrichen", "Durchgestrichen", 4 },
        { &BtnFSSonderzeichen, "BtnFSSonderzeichen", "Sonderzeichen auswählen ...", 0 },
        { &BtnFSSymbole, "BtnFSSymbole", "Symbol auswählen ...", 0 },
        { &BtnFSBereichSchrift, "BtnFSBereichSchrift", "Auf Bereichsschrift zurücksetzten", 0 },
        { &BtnTrennstelle, "BtnTrennstelle", "Fügt einen bedingten Trennstrich ein\n(Strg-Bindestrich)", 0 },
    } };
    for (int index = 0; index < qbCount; ++index) {
        const TButtonRow& made = buttons[size_t(index)];
        auto* button = new TImgSpeedBtn(GBText);
        button->setObjectName(QLatin1String(made.Name));
        button->setToolTip(QString::fromUtf8(made.Hint));
        button->SetEnabledImages(&QuickFontImages());
        button->SetEnabledIndex(index);
        button->setFixedSize(25, 25);
        if (made.Group) {
            button->SetGroupIndex(made.Group);
            button->SetAllowAllUp(true);
        }
        *made.Button = button;
        row->addWidget(button);
        if (index == qbDurchgestrichen || index == qbSymbole)
            row->addSpacing(8);
    }
    row->addStretch();
    BtnFSUnterstrichen->hide();
    BtnFSDurchgestrichen->hide();

    MmText = new TPromptMemo(GBText);
    MmText->setObjectName(QStringLiteral("MmText"));
    MmText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmText->SetPrompt(
        QStringLiteral("Geben Sie hier den Text ein,\nder innerhalb der Form erscheinen soll."));
    MmText->installEventFilter(this);
    column->addWidget(MmText, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(MmText, &QPlainTextEdit::textChanged, this, [this] { MmTextChange(); });

    BtnFSSchrift->OnClick = [this](QObject*) { BtnFSSchriftClick(); };
    BtnFSNormal->OnClick = [this](QObject*) { BtnFSNormalClick(); };
    for (TImgSpeedBtn* style : { BtnFSFett, BtnFSKursiv, BtnFSUnterstrichen, BtnFSDurchgestrichen })
        style->OnClick = [this, style](QObject*) { StyleButtonClick(style); };
    BtnFSSonderzeichen->OnClick = [this](QObject*) { InsertSpecialChar(false); };
    BtnFSSymbole->OnClick = [this](QObject*) { InsertSpecialChar(true); };
    BtnFSBereichSchrift->OnClick = [this](QObject*) { BtnFSBereichSchriftClick(); };
    BtnTrennstelle->OnClick = [this](QObject*) { InsertHyphen(); };
}

TFraText::~TFraText() = default;

void TFraText::LoadText(TFeldTextBasis* field, TFraSchrift* fraSchrift, TFraTextInfos* fraTextInfos)
{
    Timer1->stop();
    m_pending = false;
    m_field = field;
    m_fraSchrift = fraSchrift;
    m_fraTextInfos = fraTextInfos;
    if (!field)
        return;
    ++m_loading;
    MmText->SetText(MemoTextOfField(field->Text));
    const int32_t alignment = field->Layout->Alignment;
    MmText->SetAlignment(alignment == 1 ? taCenter : alignment == 2 ? taRightJustify : taLeftJustify);
    UpdateButtons();
    UpdateMemoFont();
    --m_loading;
}

bool TFraText::StepPending() const
{
    return Timer1->isActive() || m_pending;
}

void TFraText::DialogClosed(bool applied)
{
    const bool pending = StepPending();
    Timer1->stop();
    m_pending = false;
    if (applied && pending && m_field)
        Timer1Timer();
}

void TFraText::hideEvent(QHideEvent* event)
{
    // The dialog went away (not just another tab): nothing may run on the field later.
    // Whether the step still counts is for DialogClosed to say.
    if (Timer1->isActive() && !window()->isVisible()) {
        Timer1->stop();
        m_pending = true;
    }
    QWidget::hideEvent(event);
}

QString TFraText::MemoFontName() const
{
    return m_memoFontName;
}

void TFraText::MmTextChange()
{
    if (m_loading || !m_field)
        return;
    Timer1->stop();
    m_field->SetText(FieldTextOfMemo(MmText->toPlainText()));
    Timer1->start();
}

void TFraText::Timer1Timer()
{
    Timer1->stop();
    m_pending = false;
    if (!m_field)
        return;
    AnnounceChange();
    if (m_fraTextInfos)
        m_fraTextInfos->SetText(m_field->Text);
}

void TFraText::AnnounceChange()
{
    m_field->ResetCache();
    if (OnChange)
        OnChange(this);
}

void TFraText::ReloadFontFrame()
{
    if (!m_fraSchrift)
        return;
    m_parentFont = m_field->GetInheritedFontInfo();
    m_fraSchrift->LoadFont(m_field->Font, m_parentFont, m_field->InheritFont, QString(), QString());
}

void TFraText::UpdateButtons()
{
    if (!m_field)
        return;
    const TFontInfo& font = m_field->GetFontInfo();
    const TFontFamilyFacts facts = FontFamilyFacts(font.Name());
    BtnFSFett->setEnabled(facts.Styles[0] && facts.Styles[1]);
    BtnFSKursiv->setEnabled(facts.Styles[2] || facts.Styles[3]);
    BtnFSFett->SetDown(font.GetBold());
    BtnFSKursiv->SetDown(font.GetItalic());
    BtnFSUnterstrichen->SetDown(font.GetUnderline());
    BtnFSDurchgestrichen->SetDown(font.GetStrikeOut());
}

void TFraText::UpdateMemoFont()
{
    if (!m_field)
        return;
    const QString face = m_field->GetFontInfo().Name();
    m_memoFontName = GetFontClass(face) == fcSymbol ? face : QStringLiteral("Arial");
    QFont font = MmText->font();
    font.setFamily(m_memoFontName);
    MmText->setFont(font);
}

void TFraText::BtnFSSchriftClick()
{
    if (!m_field)
        return;
    QString sample = MmText->textCursor().selectedText();
    if (sample.isEmpty())
        sample = MmText->document()->firstBlock().text();
    TFontInfo copy = m_field->GetFontInfo();
    if (!TDlgSchriften::Execute(QStringLiteral("Feldschrift auswählen:"), copy, sample, this))
        return;
    m_field->InheritFont = false;
    m_field->Font.Assign(copy);
    ReloadFontFrame();
    AnnounceChange();
    UpdateButtons();
    UpdateMemoFont();
}

void TFraText::BtnFSNormalClick()
{
    if (!m_field)
        return;
    m_field->InheritFont = false;
    // A family without bold keeps its bit: there is nothing plain to go back to.
    if (BtnFSFett->isEnabled())
        m_field->Font.SetBold(false);
    m_field->Font.SetItalic(false);
    m_field->Font.SetUnderline(false);
    m_field->Font.SetStrikeOut(false);
    ReloadFontFrame();
    AnnounceChange();
    UpdateButtons();
}

void TFraText::StyleButtonClick(TImgSpeedBtn* button)
{
    if (!m_field)
        return;
    m_field->InheritFont = false;
    const bool down = button->Down();
    if (button == BtnFSFett)
        m_field->Font.SetBold(down);
    else if (button == BtnFSKursiv)
        m_field->Font.SetItalic(down);
    else if (button == BtnFSUnterstrichen)
        m_field->Font.SetUnderline(down);
    else
        m_field->Font.SetStrikeOut(down);
    ReloadFontFrame();
    AnnounceChange();
    UpdateButtons();
}

void TFraText::BtnFSBereichSchriftClick()
{
    if (!m_field)
        return;
    m_field->InheritFont = true;
    ReloadFontFrame();
    AnnounceChange();
    UpdateButtons();
    UpdateMemoFont();
}

void TFraText::InsertSpecialChar(bool symbolMode)
{
    if (!m_field)
        return;
    QString face = m_field->GetFontInfo().Name();
    uint8_t code = 0;
    const int result = TDlgSonderzeichen::SelectChar(face, code, symbolMode, true);
    if (result == 2 || code < 32)
        return;
    MmText->insertPlainText(SpecialCharText(code, face));
    if (result == 6) {
        m_field->InheritFont = false;
        m_field->Font.SetName(face);
        ReloadFontFrame();
        UpdateButtons();
        UpdateMemoFont();
    }
    // The insertion is announced now, in place of the delayed step the typing started:
    // announcing both told the dialog of one change twice.
    Timer1Timer();
}

void TFraText::InsertHyphen()
{
    MmText->insertPlainText(QString(QChar(ConditionalHyphen)));
}

bool TFraText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MmText
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl + minus, as a German keyboard sends it, types the conditional hyphen.
        if (key->key() == Qt::Key_Minus && (key->modifiers() & Qt::ControlModifier)) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            InsertHyphen();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
