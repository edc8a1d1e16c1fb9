#pragma once
// The fixture of the graphic-font dialog tests: the user's data folder in a temporary folder
// (so fonts are saved there), an empty font pool, picture files made in code, and a script
// that answers the modal windows the dialogs open, one after the other.

#include "controls/image_buttons.h"
#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "tests/controls/controls_test_fixture.h"
#include "tests/document/graphicfonts/graphicfonts_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>

#include <deque>

namespace gfdlgtest {

// Writes a picture file of one colour; answers its path.
inline QString WritePicture(const QString& path, int w, int h, QRgb colour = 0xFF2060C0)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// Clicks the button of a message window that ends it with `result`.
inline void ClickResult(QWidget* form, int result)
{
    for (TImgButton* button : form->findChildren<TImgButton*>())
        if (button->ModalResult() == result) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no button with result " << result;
}

// Steps act in turn on modal windows as they appear (also nested ones): a step waits for a
// modal window it matches, then acts on it after control returned to the event loop.
class TModalScript {
public:
    using TMatch = std::function<bool(QWidget*)>;
    using TAct = std::function<void(QWidget*)>;

    static TMatch Titled(const QString& title)
    {
        return [title](QWidget* w) { return w->windowTitle() == title; };
    }
    static TMatch FileDialog()
    {
        return [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; };
    }

    TModalScript& Then(TMatch match, TAct act)
    {
        m_steps.push_back({ std::move(match), std::move(act) });
        return *this;
    }
    void Start()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    bool Done() const { return m_steps.empty(); }
    // The titles of the modal windows the steps acted on.
    QStringList Seen;

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_steps.empty() || !modal || !modal->isVisible())
            return;
        for (const QPointer<QWidget>& handled : m_handled)
            if (handled == modal)
                return;
        if (!m_steps.front().Match(modal))
            return;
        m_handled.append(modal);
        Seen << modal->windowTitle();
        TAct act = std::move(m_steps.front().Act);
        m_steps.pop_front();
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, [act, target] {
            if (target)
                act(target);
        });
    }

    struct TStep {
        TMatch Match;
        TAct Act;
    };
    std::deque<TStep> m_steps;
    QList<QPointer<QWidget>> m_handled;
    QTimer m_timer;
};

// Chooses a file in a (non-native) file dialog.
inline void ChooseFile(QWidget* w, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    // As a user would: the whole path typed into the name field.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog checks the choice
}

class TGraphicFontDialogsTest : public controlstest::TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir.file(QStringLiteral("data")).toLocal8Bit());
        QDir().mkpath(UserGraphicFontsFolder());
        GraphicFontsPool().Clear();
    }
    void TearDown() override
    {
        GFCharPool().Clear();
        GraphicFontsPool().Clear();
        qputenv("XDG_DATA_HOME", m_oldData);
        TControlsTest::TearDown();
    }

    QString Dir(const QString& name) const
    {
        const QString path = m_dir.file(name + u'/');
        QDir().mkpath(path);
        return path;
    }

private:
    testsupport::TempDir m_dir;
    QByteArray m_oldData;
};

} // namespace gfdlgtest
