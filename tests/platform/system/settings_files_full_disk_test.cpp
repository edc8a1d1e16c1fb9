// The settings files on a full disk: the write fails with the cause, the file before stays.
#include "platform/filer/exceptions.h"
#include "platform/system/mem_ini_file.h"
#include "platform/system/registry_store.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

TEST(SettingsFiles, AFullDiskLeavesTheFileBeforeAndSaysWhy)
{
    testsupport::TempDir dir;
    const QString longText(3000, u'x');
    struct Case {
        const char* Name;
        const char* File;
        std::function<void(const QString& file, const QString& value)> Write; // writes the file
    };
    const Case cases[] = {
        { "options file", "Optionen.ini",
            [](const QString& file, const QString& value) {
                TMemIniFile ini(file);
                ini.WriteString(QStringLiteral("Allgemein"), QStringLiteral("Text"), value);
                ini.UpdateFile();
            } },
        { "registry file", "Registry.json",
            [](const QString& file, const QString& value) {
                TRegistryStore store(file);
                TRegistry reg(store);
                ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Firma"), true));
                reg.WriteString(QStringLiteral("Text"), value);
                store.Save();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.file(QString::fromLatin1(c.File));
        c.Write(file, QStringLiteral("kurz"));
        const QByteArray before = testsupport::ReadFile(file);
        ASSERT_FALSE(before.isEmpty());
        QString message;
        {
            const testsupport::FileSizeLimit full(before.size() + 100);
            try {
                c.Write(file, longText);
            } catch (const Exception& e) {
                message = e.Message();
            }
        }
        EXPECT_TRUE(message.contains(QStringLiteral("Der Datenträger ist voll"))) << message.toStdString();
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_EQ(testsupport::ReadFile(file), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QString::fromLatin1(c.File)),
            QStringList { QString::fromLatin1(c.File) });
    }
}
