// The one budget a decode holds its buffers in: 2 GB together.
#include <gtest/gtest.h>

#include "imageread/decodelimits.h"
#include "imageread/imagerefusal.h"

using namespace plakato::imageread;

// pictureBytes(16384, 16384, 4, 8) is 16384 × 16384 × 4 bytes, 1 GiB, so two such takes fill the 2
// GiB limit with nothing to spare.
TEST(DecodeBudget, HoldsUpToItsLimitTogether) {
  DecodeBudget budget(kDecodeLimits);
  EXPECT_NO_THROW(budget.take(pictureBytes(16384, 16384, 4, 8), 16384, 16384));  // 1 GiB
  EXPECT_NO_THROW(budget.take(pictureBytes(16384, 16384, 4, 8)));                // 2 GiB, exactly
  try {
    // One byte past the full budget is refused; the width and height passed appear only in the
    // message, as 30,000 × 20,000.
    budget.take(1, 30000, 20000);
    ADD_FAILURE() << "held more than the limit";
  } catch (const ImageRefusal& refusal) {
    EXPECT_EQ(refusal.fault(), ImageFault::TooLarge);
    EXPECT_STREQ(refusal.what(), "画像が大きすぎて読み込めません（30,000 × 20,000 ピクセル、上限は展開後のデータで 2 GB）");
  }
  // Handing back 1 GiB leaves room again, so a single byte fits.
  budget.giveBack(pictureBytes(16384, 16384, 4, 8));
  EXPECT_NO_THROW(budget.take(1));
}

TEST(DecodeBudget, ALimitOfItsOwnIsNamed) {
  // A 512 MiB limit, which the refusal names as 0.5 GB.
  DecodeBudget budget(DecodeLimits{qint64(512) << 20});
  // 20000 × 10000 × 3 is 600,000,000 bytes, above the 536,870,912 allowed.
  EXPECT_THROW(budget.take(pictureBytes(20000, 10000, 3, 8)), ImageRefusal);
  try {
    budget.take(double(qint64(600) << 20));
  } catch (const ImageRefusal& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("0.5 GB"), std::string::npos) << refusal.what();
  }
}
