// The dialogs with nobody at the screen: every message and every question
// with the answer taken goes to standard error, one line each, and nothing
// waits.

#include <gtest/gtest.h>

#include "common/dialogs.h"
#include "support/capturedstderr.h"

using namespace plakato;
using plakato::testing::CapturedStderr;

TEST(NonInteractiveDialogs, QuestionsAreLoggedWithTheDefaultAnswer) {
  NonInteractiveDialogs dialogs;
  struct Case {
    YesNoQuestion question;
    bool answer;
    const char* line;
  };
  const Case cases[] = {
      {{QStringLiteral("ブックレットは4の倍数のページが必要です。\n白ページを追加しますか？"), DialogIcon::Question, true},
       true,
       "question: ブックレットは4の倍数のページが必要です。\\n白ページを追加しますか？ → はい\n"},
      {{QStringLiteral("今あるリストに追加しますか"), DialogIcon::Question, false},
       false,
       "question: 今あるリストに追加しますか → いいえ\n"},
      {{QStringLiteral("a\r\nb\rc"), DialogIcon::Caution, true}, true, "question: a\\nb\\nc → はい\n"},
  };
  for (const Case& c : cases) {
    CapturedStderr log;
    EXPECT_EQ(dialogs.askYesNo(c.question), c.answer) << c.line;
    EXPECT_EQ(log.text().toStdString(), c.line);
  }
}

TEST(NonInteractiveDialogs, ButtonDialogsLogTheirTextAndTheButtonTaken) {
  NonInteractiveDialogs dialogs;
  ButtonDialog dialog;
  dialog.message = QStringLiteral("書類「名称未設定-1」は保存されていません。閉じる前に保存しますか？");
  dialog.explanation = QStringLiteral("保存しないと、変更は失われます。");
  dialog.buttons = {QStringLiteral("保存…"), QStringLiteral("保存しない"), QStringLiteral("キャンセル")};
  dialog.defaultButton = 1;
  dialog.cancelButton = 2;
  CapturedStderr log;
  EXPECT_EQ(dialogs.choose(dialog), 1);
  dialog.explanation.clear();
  dialog.buttons.clear();
  dialog.defaultButton = 0;
  EXPECT_EQ(dialogs.choose(dialog), 0);
  dialogs.message(QStringLiteral("完了\n2行目"));
  EXPECT_EQ(log.text().toStdString(),
            "question: 書類「名称未設定-1」は保存されていません。閉じる前に保存しますか？\\n"
            "保存しないと、変更は失われます。 → 保存しない\n"
            "question: 書類「名称未設定-1」は保存されていません。閉じる前に保存しますか？ → OK\n"
            "message: 完了\\n2行目\n");
}
