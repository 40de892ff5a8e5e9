// Compares a drawn picture with its golden file in tests/screens/golden. Small differences (at most
// 16 per channel on at most 0.5 % of the pixels) pass, so a font rasteriser's rounding does not
// fail a screen. A failure writes the picture and a difference image beside the test's temporary
// folder and says where the pixels differ. VELTRANO_REBASELINE=1 rewrites the golden files.
#pragma once

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

testing::AssertionResult MatchesGolden(const QImage& picture, const QString& name);
// The same comparison between two pictures (`name` names the files a failure writes).
testing::AssertionResult SamePicture(const QImage& picture, const QImage& expected, const QString& name);

} // namespace testing_support
