// Message boxes under test: never shown, recorded, answered by the test.
#include <gtest/gtest.h>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

TEST(KitMessageBox, RecordsTextsAndGivesTheScriptedAnswer) {
  KitTestEnableHeadless(true);  // also before start-up, as the start-up question comes
  KitTestClearMessageBoxLog();
  KitTestSetMessageBoxAnswer(kKitIdYes);
  EXPECT_EQ(
      KitMessageBox("フルスクリーンにしますか？", "ゾルメキア", kKitMbYesNo | kKitMbIconQuestion),
      kKitIdYes);
  KitTestSetMessageBoxAnswer(kKitIdNo);
  EXPECT_EQ(
      KitMessageBox("フルスクリーンにしますか？", "ゾルメキア", kKitMbYesNo | kKitMbIconQuestion),
      kKitIdNo);
  EXPECT_EQ(KitMessageBox("ロゴ画像読み込み失敗", "", kKitMbOk),
            kKitIdOk);  // a notice only says OK
  EXPECT_EQ(KitMessageBox(nullptr, nullptr, kKitMbOk), kKitIdOk);
  const std::vector<std::string> expected = {
      "フルスクリーンにしますか？", "フルスクリーンにしますか？", "ロゴ画像読み込み失敗", ""};
  EXPECT_EQ(KitTestMessageBoxLog(), expected);
  KitTestClearMessageBoxLog();
  EXPECT_TRUE(KitTestMessageBoxLog().empty());
}

TEST(KitMessageBox, AnswersWhileTheKitRuns) {
  HeadlessKit kit;  // answers No
  KitTestClearMessageBoxLog();
  EXPECT_EQ(KitMessageBox("q", "c", kKitMbYesNo), kKitIdNo);
  EXPECT_EQ(KitTestMessageBoxLog().size(), 1u);
}

}  // namespace
