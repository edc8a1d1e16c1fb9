#pragma once
// What the tests of the text frames share: the family list of the font dialog tests plus the
// symbol face "Wingdings" and a family without class, a form field on an area of the test
// sheet, and a driver that answers several modal dialogs in turn (the special-character
// dialog, then its font question).

#include "dialogs/layout/dlg_sonderzeichen.h"
#include "document/feld_form.h"
#include "tests/dialogs/layout/dialogs_test_fixture.h"

#include <QPointer>
#include <QQueue>

namespace texttest {

inline const QString Wingdings = QStringLiteral("Wingdings");
inline const QString NoClass = QStringLiteral("Ohne Klasse Sans");

class TTextFramesTest : public dialogstest::TDialogsTest {
protected:
    void SetUp() override
    {
        TDialogsTest::SetUp();
        SetFontClassListSource([] {
            TFontClassList list;
            for (auto it = dialogstest::FakeFamilies().begin(); it != dialogstest::FakeFamilies().end(); ++it)
                list.append({ it.key(), it.value().Class });
            list.append({ Wingdings, fcSymbol });
            list.append({ NoClass, fcDontCare });
            return list;
        });
        SetFontFactsReader([](const QString& name) {
            TFontFamilyFacts facts;
            if (name == Wingdings) {
                facts.Styles = { true, false, false, false };
                facts.Symbol = true;
                return facts;
            }
            if (name == NoClass) {
                facts.Styles = { true, true, true, true };
                return facts;
            }
            const auto it = dialogstest::FakeFamilies().constFind(name);
            if (it == dialogstest::FakeFamilies().constEnd())
                return facts;
            facts.Styles = it.value().Styles;
            facts.FamilyClass = it.value().Class == fcSymbol ? 0 : it.value().Class;
            facts.Symbol = it.value().Class == fcSymbol;
            return facts;
        });
        Sheet->SetCardType(4);
        Area = Sheet->GetBereich(0, 0);
        m_driver.setInterval(5);
        QObject::connect(&m_driver, &QTimer::timeout, [this] { Drive(); });
        m_driver.start();
    }

    void TearDown() override
    {
        m_driver.stop();
        EXPECT_TRUE(m_actions.isEmpty()) << m_actions.size() << " modal dialogs were expected but not shown";
        TDlgSonderzeichen::FreeInstance();
        TDialogsTest::TearDown();
    }

    // A form field of 80 by 40 mm on the area, with the area's font.
    std::unique_ptr<TFeldForm> MakeField()
    {
        auto field = std::make_unique<TFeldForm>(Area, nullptr, 200, 200);
        field->Width = 800;
        field->Height = 400;
        field->IsNew = false;
        return field;
    }

    // The actions answer the next modal dialogs in turn, each once it is shown.
    void ExpectModal(std::function<void(QDialog*)> action) { m_actions.enqueue(std::move(action)); }

    TLayoutBereich* Area = nullptr;

private:
    void Drive()
    {
        // A dialog shown again (the one instance) is a new showing.
        m_handled.removeIf([](const QPointer<QDialog>& dialog) { return !dialog || !dialog->isVisible(); });
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible() || m_handled.contains(modal))
            return;
        if (m_actions.isEmpty()) {
            ADD_FAILURE() << "unexpected modal dialog " << modal->windowTitle().toStdString();
            m_handled.append(modal);
            modal->done(-1);
            return;
        }
        m_handled.append(modal);
        auto action = m_actions.dequeue();
        controlstest::Settle();
        action(modal);
    }

    QTimer m_driver;
    QQueue<std::function<void(QDialog*)>> m_actions;
    QList<QPointer<QDialog>> m_handled;
};

} // namespace texttest
