// The program's runner of the message table: a modal message dialog with the table's title,
// symbol, text, check box and buttons.
#include "app/messages.h"

#include "controls/ext_dlg.h"
#include "controls/tab_control.h"

#include <QApplication>

namespace {

TMsgDlgType DialogTypeOf(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information:
        return mtInformation;
    case TMsgIcon::Warning:
        return mtWarning;
    case TMsgIcon::Error:
        return mtError;
    case TMsgIcon::Question:
        return mtConfirmation;
    case TMsgIcon::None:
        break;
    }
    return mtCustom;
}

TBtnSystemSet SystemButtonsOf(TMsgButtons buttons)
{
    switch (buttons) {
    case TMsgButtons::Ok:
        return { mbOK };
    case TMsgButtons::OkCancel:
        return { mbOK, mbCancel };
    case TMsgButtons::YesNo:
        return { mbYes, mbNo };
    case TMsgButtons::YesNoCancel:
        return { mbYes, mbNo, mbCancel };
    case TMsgButtons::YesCancel:
        return { mbYes, mbCancel };
    case TMsgButtons::Custom:
        break;
    }
    return {};
}

// The row position (1-based) of the button answering `result`; the row holds the standard
// buttons in the order Yes, No, OK, Cancel, then the own ones answering 1, 2, ...
int RowPositionOf(const TMessageEntry& entry, int result)
{
    if (result == mrNone)
        return 1;
    if (entry.Buttons == TMsgButtons::Custom)
        return result;
    const int order[] = { mrYes, mrNo, mrOk, mrCancel };
    const TBtnSystem members[] = { mbYes, mbNo, mbOK, mbCancel };
    const TBtnSystemSet shown = SystemButtonsOf(entry.Buttons);
    int position = 0;
    for (int i = 0; i < 4; ++i) {
        if (!shown.Contains(members[i]))
            continue;
        ++position;
        if (order[i] == result)
            return position;
    }
    return 1;
}

class TProgramMessageRunner final : public TMessageRunner {
public:
    TMessageAnswer Run(const TMessageEntry& entry, const QString& text) override
    {
        TExtDialog dialog(QApplication::activeWindow());
        dialog.Title = entry.Title;
        dialog.Info = text.split(QLatin1Char('\n'));
        dialog.DialogType = DialogTypeOf(entry.Icon);
        // The own buttons first: without them an empty standard set means a lone OK. Escape
        // presses an own "Abbrechen" as it would the standard one, an own "OK" where nothing
        // can be cancelled (a notice whose other buttons only show more), and acknowledges a
        // message that has nothing to choose.
        const TBtnSystemSet system = SystemButtonsOf(entry.Buttons);
        bool cancels = system.Contains(mbCancel);
        for (const QString& caption : entry.CustomButtons)
            cancels |= dialog.DlgButtons.Add(caption).Cancel = TOskCustomTabControl::StripAccelerator(caption) == QLatin1String("Abbrechen");
        for (int i = 0; i < dialog.DlgButtons.Count() && !cancels; ++i)
            cancels = dialog.DlgButtons[i].Cancel = TOskCustomTabControl::StripAccelerator(dialog.DlgButtons[i].Caption) == QLatin1String("OK");
        dialog.EscapeAcknowledges = true;
        dialog.SetBtnSystem(system);
        dialog.SetBtnDefault(RowPositionOf(entry, entry.DefaultButton));
        dialog.CheckBoxCaption = entry.CheckBoxCaption;
        dialog.CheckBoxChecked = entry.CheckBoxChecked;
        dialog.HelpContext = entry.HelpContext;
        TMessageAnswer answer;
        answer.Button = dialog.Run();
        answer.CheckBoxChecked = !entry.CheckBoxCaption.isEmpty() && dialog.CheckBoxChecked;
        return answer;
    }
};

} // namespace

TMessageRunner& ProgramMessageRunner()
{
    static TProgramMessageRunner runner;
    return runner;
}
