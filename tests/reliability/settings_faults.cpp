// The settings-file rows of the fault matrix at the program's start-up step: a missing,
// damaged or unreadable "mysetup.ini" gives settings the rest of the program can use
// (language 1 or 2, handshaking 0-3, stop bits 1 or 2) and never stops the start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/settings.h"

using namespace rq::app;

namespace {

struct Case {
    const char* name;
    QByteArray text;  // written as the settings file; "<dir>" makes it a folder
    int language;     // expected
    int handshaking;
    int stopBits;
};

class SettingsFaults : public testing::TestWithParam<Case> {};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

TEST_P(SettingsFaults, Row) {
    const Case& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/mysetup.ini";
    if (c.text == "<dir>") {
        ASSERT_TRUE(QDir().mkpath(path));
    } else if (!c.text.isNull()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
    }
    const AppSettings s = LoadStartupSettings(path, rq::i18n::Chinese);
    EXPECT_EQ(s.CurrentLanguage, c.language);
    EXPECT_EQ(s.Handshaking, c.handshaking);
    EXPECT_EQ(s.StopBit, c.stopBits);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, SettingsFaults,
    testing::Values(Case{"Missing", QByteArray(), 2, 0, 1}, Case{"Empty", QByteArray(""), 2, 0, 1},
                    Case{"ValuesOutOfRange",
                         "[language]\nIsFirstRun=0\nHandshaking=9\nStopBit=3\nCurrentLanguage=7\n", 2, 0, 1},
                    Case{"ValuesNotNumbers",
                         "[language]\nIsFirstRun=no\nHandshaking=two\nStopBit=\nCurrentLanguage=1x\n", 2, 0, 1},
                    Case{"NumbersBeyond16Bits",
                         "[language]\nIsFirstRun=0\nHandshaking=65538\nCurrentLanguage=65537\n", 2, 0, 1},
                    Case{"BinaryJunk", QByteArray("\x01\xFF[language\x00]\nHandshaking\x00=2\n\xFE\xFE", 24), 2, 0,
                         1},
                    Case{"SectionMissing", "Handshaking=2\nStopBit=2\nCurrentLanguage=1\n", 2, 0, 1},
                    Case{"AFolderInstead", "<dir>", 2, 0, 1},
                    Case{"GoodValuesAmongBadLines",
                         "garbage line\n[language]\n;comment\nIsFirstRun=0\nHandshaking=3\nStopBit=2\n"
                         "CurrentLanguage=1\n=\n",
                         1, 3, 2}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
