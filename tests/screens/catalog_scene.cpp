/*
 * Builds the frame that the screen tests draw. The constructor makes six games with generated
 * covers and hands them to a real catalog state. scene() exposes the per-game statuses, ratings,
 * packages and pictures to the painter through lookups, reading the tables at call time, so a test
 * can fill them in any order before draw(). draw() brings the selected card into view and paints
 * the frame into a fresh black image.
 */
#include "tests/screens/catalog_scene.h"

#include "tests/screens/catalog_games.h"

namespace testing_support {

// The gradient runs from the hue, light at the top left, to hue+40, darker at the bottom right.
// Six squares a ninth of the height wide are drawn in the opposite hue at x = 2, 4, ..., 12
// blocks, raised by 2, 3 and 4 blocks in turn. For 320×180 a block is 20 pixels.
QImage MakeCover(int hue, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    const int block = size.height() / 9;
    for (int i = 0; i < 6; ++i)
        painter.fillRect(QRect(block * (2 + i * 2), size.height() - block * (2 + i % 3), block, block),
                         QColor::fromHsv((hue + 180) % 360, 120, 255));
    return image;
}

CatalogScene::CatalogScene() {
    QList<VLTGame> games{
        MakeGame(
            "star-catcher", "Star Catcher", "Arcade",
            "Catch the falling stars before they reach the ground. Every tenth star speeds the sky up, and a "
            "missed one costs a life. The high score stays on the memory card.",
            "Veltrano Studio"),
        MakeGame("night-garden", "Night Garden", "Music",
                 "Lights bloom to the beat in a garden that plays itself.", "Ana Ruiz"),
        MakeGame("gamepad-tester", "Gamepad Tester", "Tools", "Shows every button of all four ports.",
                 "Veltrano"),
        MakeGame("cafe-racer", "Café Racer", "Racing", "Deliver the coffee while it is hot.", "Zoë Martin"),
        MakeGame("tile-tumble", "Tile Tumble", "Puzzle", "Slide the tiles until the colours line up.",
                 "Ikke"),
        MakeGame("moon-miner", "Moon Miner", "Arcade", "Dig for ore under a low moon.", "Bram"),
    };
    // Cover hues start at 250 and step by 53 modulo 360, so neighbouring cards differ. Only the
    // second screenshot address gets a picture, in the cover's hue plus 120.
    int hue = 250;
    for (VLTGame& game : games) {
        game.year = 2026;
        game.controls = "D-pad moves, A jumps, Start pauses.";
        game.inputs = {"gamepad"};
        game.screenshotUrls = {game.coverUrl + "#1", game.coverUrl + "#2"};
        pictures.insert(game.coverUrl, MakeCover(hue));
        pictures.insert(game.screenshotUrls[1], MakeCover((hue + 120) % 360));
        hue = (hue + 53) % 360;
    }
    // Star Catcher alone downloads 2.4 MB against its 1.25 MB size.
    games[0].downloadSize = 2'400'000;
    state.showGames(games);
}

VLTCatalogScene CatalogScene::scene() {
    return VLTCatalogScene{
        .model = state.model(),
        .allGames = state.allGames(),
        .notice = notice,
        .noticeColor = noticeColor,
        .loading = loading,
        .profile = profile,
        .status = [this](const VLTGame& game) { return statuses.value(game.gameId); },
        .rating = [this](const VLTGame& game) -> std::optional<VLTRating> {
            // A game without an entry gets nullopt rather than a default rating.
            if (!ratings.contains(game.gameId)) return std::nullopt;
            return ratings.value(game.gameId);
        },
        .package = [this](const VLTGame& game) -> const VLTZipInfo* {
            // The pointer points into packages and stays valid only while that hash is unchanged.
            const auto found = packages.constFind(game.gameId);
            return found == packages.constEnd() ? nullptr : &*found;
        },
        .image = [this](const QString& url) { return pictures.value(url); },
    };
}

QImage CatalogScene::draw(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A ratio of 1 makes one logical unit one pixel, so pictures compare across screens.
    image.setDevicePixelRatio(1);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The strip is scrolled to the selection before painting, so a state changed by a test draws
    // as the screen would show it.
    state.keepSelectionVisible();
    VLTCatalogPainter::paint(painter, QSizeF(size), scene(), hits);
    return image;
}

} // namespace testing_support
