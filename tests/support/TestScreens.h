// The screens the offscreen platform shows to the tests: its usual one first, then screens of the sizes users have.
#pragma once

#include <QRect>
#include <QSize>
#include <string>
#include <vector>

class QScreen;

namespace test_screens {

/**
 * The sizes of the screens, in order: the first is the offscreen platform's own screen (800 by 600), which
 * stays the primary screen, so that what a test sees without asking for a screen is as without this
 * configuration; the others lie side by side to its right.
 */
const std::vector<QSize>& Sizes();

/** A netbook's small screen (1024 by 600), shown to the right of the others but not among Sizes(). */
QSize NetbookSize();

/** The offscreen platform's configuration that shows these screens and the netbook's (a JSON text). */
std::string PlatformConfiguration();

/** The screen of this size, or null when the platform shows none (the tests did not start on the offscreen platform).
 */
QScreen* ScreenOfSize(const QSize& size);

}  // namespace test_screens
