// The screens' typefaces come from the font files of the Debian packages fonts-inter,
// fonts-noto-core, fonts-noto-color-emoji and fonts-dejavu-core, registered with Qt at start, so
// that the families the screens ask for by name (VLTStyle::font, VLTStyle::monoFont) are the same
// faces on every machine, whatever fontconfig would otherwise pick, and screenshots stay stable.
#pragma once

namespace VLTFonts {

// Registers the installed font files with Qt; call once after the application object exists.
// A missing file is skipped, and Qt then falls back to whatever fontconfig offers.
void registerAll();

} // namespace VLTFonts
