#include <QSpinBox>

#include "app/controller_window.h"
#include "app/settings_store.h"
#include "desktop_fixture.h"
#include "model/work_threads.h"

namespace grove::desktop::test {
namespace {

class ThreadSettingTest : public DesktopTest {
 protected:
  void TearDown() override {
    DesktopTest::TearDown();
    SetWorkThreads(1);
  }
  QSpinBox* Threads() const { return main->Controller()->findChild<QSpinBox*>("spnThreads"); }
};

TEST_F(ThreadSettingTest, ControllerSetsTheThreadsAndTheStoreKeepsThem) {
  // A new user: one thread per core.
  Start();
  ASSERT_NE(Threads(), nullptr);
  EXPECT_EQ(Threads()->value(), MachineCores());
  EXPECT_EQ(WorkThreads(), MachineCores());
  EXPECT_FALSE(StoreHasKey("Verdanix Grovecraft", "GrvSettings", "Threads"));

  Threads()->setValue(3);
  EXPECT_EQ(WorkThreads(), 3);
  EXPECT_EQ(ReadStoreValue("Verdanix Grovecraft", "GrvSettings", "Threads", ""), "3");
  // The next start takes the stored number.
  SetWorkThreads(1);
  Start();
  EXPECT_EQ(Threads()->value(), 3);
  EXPECT_EQ(WorkThreads(), 3);

  // A value no spin box can hold, from a hand-edited store, falls back to the cores.
  for (const char* stored : {"0", "65", "many", ""}) {
    SCOPED_TRACE(stored);
    WriteStoreValue("Verdanix Grovecraft", "GrvSettings", "Threads", stored);
    Start();
    EXPECT_EQ(Threads()->value(), MachineCores());
  }
}

// The preview's Wind controls in the store: off, 50 and 0 for a new user; what was written
// comes back; a hand-edited number out of range or unreadable falls back to its default.
using PreviewWindSetting = DesktopTest;
TEST_F(PreviewWindSetting, KeptInTheStoreWithDefaultsForBadValues) {
  EXPECT_EQ(ReadPreviewWind(), (PreviewWindSettings{false, 50, 0}));
  WritePreviewWind({true, 80, 270});
  EXPECT_EQ(ReadPreviewWind(), (PreviewWindSettings{true, 80, 270}));
  const struct {
    const char *on, *strength, *direction;
    PreviewWindSettings read;
  } cases[] = {{"1", "101", "360", {true, 50, 0}},
               {"yes", "-1", "-5", {false, 50, 0}},
               {"0", "7x", "", {false, 50, 0}},
               {"1", "0", "359", {true, 0, 359}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.strength) + " " + c.direction);
    WriteStoreValue("Verdanix Grovecraft", "GrvSettings", "PreviewWind", c.on);
    WriteStoreValue("Verdanix Grovecraft", "GrvSettings", "PreviewWindStrength", c.strength);
    WriteStoreValue("Verdanix Grovecraft", "GrvSettings", "PreviewWindDirection", c.direction);
    EXPECT_EQ(ReadPreviewWind(), c.read);
  }
}

TEST_F(ThreadSettingTest, LockedWithTheStepButtonsWhileAStepRuns) {
  Start();
  main->Controller()->SetLocked(true);
  EXPECT_FALSE(Threads()->isEnabled());
  main->Controller()->SetLocked(false);
  EXPECT_TRUE(Threads()->isEnabled());
}

}  // namespace
}  // namespace grove::desktop::test
