/*
 * Tests ProgramHome, which maps paths written under c:\Zedmar to a root folder, matching existing
 * components regardless of case. The fixture sets the root to a temporary folder and clears it
 * afterwards. The Clock test checks that a fixed time moves only when advanced.
 */
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zedmar::Clock;
using zedmar::ProgramHome;

class ProgramHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramHome::setRoot(dir.path());
    }
    // Clearing the root lets later tests fall back to the environment or the home folder.
    void TearDown() override { ProgramHome::setRoot({}); }
    QTemporaryDir dir;
};

TEST_F(ProgramHomeTest, SystemPathsLieBelowTheHomeFolderWhateverTheirCase)
{
    QDir(dir.path()).mkpath(QStringLiteral("Fotos/Clientes"));
    QFile f(dir.path() + QStringLiteral("/Fotos/Clientes/12.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // An existing file found with another case resolves to its real spelling on disk.
    EXPECT_EQ(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\fotos\\clientes\\12.JPG")), f.fileName());
    EXPECT_EQ(ProgramHome::resolve(QStringLiteral("C:/ZEDMAR/Fotos/Clientes/12.jpg")), f.fileName());
    // A missing component keeps the spelling it was given.
    EXPECT_EQ(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Fotos\\Novo\\a.txt")), dir.path() + QStringLiteral("/Fotos/Novo/a.txt"));
    // Relative paths are relative to the program folder.
    EXPECT_EQ(ProgramHome::resolve(QStringLiteral("Filtro.ini")), dir.path() + QStringLiteral("/Filtro.ini"));
}

TEST_F(ProgramHomeTest, ParentStepsNeverLeaveTheBaseFolder)
{
    // ".." steps stop at the root instead of climbing above it.
    EXPECT_EQ(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\..\\..\\etc\\passwd")), dir.path() + QStringLiteral("/etc/passwd"));
    // Other drive letters map to drives/<letter> below the root.
    EXPECT_EQ(ProgramHome::resolve(QStringLiteral("d:\\copia\\x.sql")), dir.path() + QStringLiteral("/drives/d/copia/x.sql"));
    // An absolute POSIX path is returned unchanged.
    EXPECT_EQ(ProgramHome::resolve(QStringLiteral("/tmp/x")), QStringLiteral("/tmp/x"));
}

TEST_F(ProgramHomeTest, EnvironmentChoosesTheHomeUnlessSetInCode)
{
    // The root set by SetUp is cleared so that ZEDMAR_HOME is consulted.
    ProgramHome::setRoot({});
    qputenv("ZEDMAR_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(ProgramHome::root(), dir.path());
    qunsetenv("ZEDMAR_HOME");
    EXPECT_EQ(ProgramHome::root(), QDir::homePath() + QStringLiteral("/Zedmar"));
}

TEST(ClockTest, AFrozenClockMovesOnlyWhenTold)
{
    const QDateTime t(QDate(2024, 3, 1), QTime(17, 45));
    Clock::setFixed(t);
    EXPECT_EQ(Clock::now(), t);
    // 60,000 ms moves the frozen clock from 17:45 to 17:46.
    Clock::advance(60 * 1000);
    EXPECT_EQ(Clock::time(), QTime(17, 46));
    EXPECT_EQ(Clock::today(), QDate(2024, 3, 1));
    Clock::reset();
    EXPECT_FALSE(Clock::isFixed());
    // After reset the clock is real again, within two seconds.
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 2);
}
