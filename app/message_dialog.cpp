// The program's runner of the message table: a modal message dialog with the table's title,
// symbol, text, check box and buttons.
#include "app/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QStyle::StandardPixmap IconPixmap(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case TMsgIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case TMsgIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case TMsgIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case TMsgIcon::None:
        break;
    }
    return QStyle::SP_CustomBase;
}

struct TButtonDef {
    QString Caption;
    int Result;
    bool Cancel;
};

QList<TButtonDef> ButtonsOf(const TMessageEntry& entry)
{
    const QString ok = QStringLiteral("OK");
    const QString cancel = QStringLiteral("Abbrechen");
    const QString yes = QStringLiteral("&Ja");
    const QString no = QStringLiteral("&Nein");
    switch (entry.Buttons) {
    case TMsgButtons::Ok:
        return { { ok, mrOk, true } };
    case TMsgButtons::OkCancel:
        return { { ok, mrOk, false }, { cancel, mrCancel, true } };
    case TMsgButtons::YesNo:
        return { { yes, mrYes, false }, { no, mrNo, true } };
    case TMsgButtons::YesNoCancel:
        return { { yes, mrYes, false }, { no, mrNo, false }, { cancel, mrCancel, true } };
    case TMsgButtons::YesCancel:
        return { { yes, mrYes, false }, { cancel, mrCancel, true } };
    case TMsgButtons::Custom:
        break;
    }
    QList<TButtonDef> result;
    for (qsizetype i = 0; i < entry.CustomButtons.size(); ++i)
        result.append({ entry.CustomButtons.at(i), int(i + 1), i + 1 == entry.CustomButtons.size() });
    return result;
}

class TProgramMessageRunner final : public TMessageRunner {
public:
    TMessageAnswer Run(const TMessageEntry& entry, const QString& text) override
    {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(entry.Title);
        auto* layout = new QVBoxLayout(&dialog);
        auto* row = new QHBoxLayout;
        layout->addLayout(row);
        if (entry.Icon != TMsgIcon::None) {
            auto* icon = new QLabel(&dialog);
            icon->setPixmap(dialog.style()->standardIcon(IconPixmap(entry.Icon)).pixmap(32, 32));
            icon->setAlignment(Qt::AlignTop);
            row->addWidget(icon);
        }
        auto* label = new QLabel(text, &dialog);
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label, 1);
        QCheckBox* check = nullptr;
        if (!entry.CheckBoxCaption.isEmpty()) {
            check = new QCheckBox(entry.CheckBoxCaption, &dialog);
            check->setChecked(entry.CheckBoxChecked);
            layout->addWidget(check);
        }
        auto* box = new QDialogButtonBox(&dialog);
        layout->addWidget(box);
        int cancelResult = mrCancel;
        const QList<TButtonDef> buttons = ButtonsOf(entry);
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            const TButtonDef& def = buttons.at(i);
            auto* button = box->addButton(def.Caption, QDialogButtonBox::ActionRole);
            const bool isDefault = entry.DefaultButton == mrNone ? i == 0 : def.Result == entry.DefaultButton;
            button->setDefault(isDefault);
            button->setAutoDefault(isDefault);
            if (isDefault)
                button->setFocus();
            if (def.Cancel)
                cancelResult = def.Result;
            QObject::connect(button, &QPushButton::clicked, &dialog,
                [&dialog, result = def.Result] { dialog.done(result); });
        }
        int result = dialog.exec();
        if (result == QDialog::Rejected)
            result = cancelResult;
        TMessageAnswer answer;
        answer.Button = result;
        answer.CheckBoxChecked = check ? check->isChecked() : false;
        return answer;
    }
};

} // namespace

TMessageRunner& ProgramMessageRunner()
{
    static TProgramMessageRunner runner;
    return runner;
}
