// The application's words in another language: a compiled translation dropped into the
// translations folder changes what the screens say, with no code touched; without one everything
// stays English. And every text the player reads is asked for through the translation, each in
// its screen's context, so a translator finds them all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QTranslator>
#include <functional>

#include "catalog/game.h"
#include "online/social.h"
#include "pairing/pairing_texts.h"
#include "player/pad_watch.h"
#include "screens/catalog_texts.h"
#include "shell/translations.h"

namespace {

// Translates every text into itself between guillemets, and notes the contexts asked for.
class MarkingTranslator : public QTranslator {
  public:
    // Records the context before answering. A text that reaches the translator therefore always
    // leaves both a marked result and its context for the test to check.
    QString translate(const char* context, const char* source, const char*, int) const override {
        contexts.insert(QString::fromUtf8(context));
        return QStringLiteral("«") + QString::fromUtf8(source) + QStringLiteral("»");
    }
    // No file is loaded into this translator, and the base implementation would otherwise report
    // it empty.
    bool isEmpty() const override { return false; }
    // Mutable because translate is const. The test clears it before each case.
    mutable QSet<QString> contexts;
};

class TranslationsTest : public testing::Test {
  protected:
    // The arguments are static because QApplication keeps referring to argc and argv after
    // construction. The application is made once and shared by every test in the process.
    TranslationsTest() {
        static int argc = 1;
        static char programName[] = "shell_tests";
        static char* argv[] = {programName, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }
    // Removes and deletes every translator parented to the application and restores the system
    // locale, so each test starts with no translation installed.
    ~TranslationsTest() override {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(QLocale::system());
    }
};

TEST_F(TranslationsTest, ACompiledTranslationInTheFolderChangesTheScreensWords) {
    // Returns true because a German translation is in the folder, and the lookups below then come
    // back in German.
    ASSERT_TRUE(VLTInstallTranslations(TRANSLATIONS_FOLDER, QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(VLTCatalogTexts::lookingForGames(), "Suche nach neuen Spielen…");
    EXPECT_EQ(VLTCatalogTexts::accountButton(std::nullopt), "Anmelden");
    EXPECT_EQ(VLTSocial::starWord(5), "Ausgezeichnet");
    // A text the translation lacks stays as it is.
    EXPECT_EQ(VLTCatalogTexts::offline(), "Offline: showing the games you already had.");
    // Dates follow the language of the words.
    EXPECT_EQ(QLocale().language(), QLocale::German);
}

TEST_F(TranslationsTest, WithoutATranslationEverythingStaysEnglish) {
    // There is no French file, so installing reports false and nothing changes.
    EXPECT_FALSE(VLTInstallTranslations(TRANSLATIONS_FOLDER, QLocale(QLocale::French, QLocale::France)));
    EXPECT_EQ(VLTCatalogTexts::lookingForGames(), "Looking for new games…");
    EXPECT_EQ(VLTSocial::starWord(5), "Excellent");
    EXPECT_EQ(QLocale().language(), QLocale::English);
}

TEST_F(TranslationsTest, EveryTextAsksForItsTranslationInItsScreensContext) {
    // Parented to the application so that the fixture's destructor removes and deletes it after
    // the test.
    auto* marking = new MarkingTranslator;
    marking->setParent(qApp);
    QCoreApplication::installTranslator(marking);
    VLTGame game;
    game.title = "Star Catcher";
    // A size of 2,500,000 bytes gives the size and megabyte texts a number to format.
    game.size = 2'500'000;
    game.inputs = {"gamepad"};
    VLTGameStatus installed;
    installed.installed = true;
    VLTGameStatus failed;
    // A status carrying an error, so the status line uses its failure wording.
    failed.error = QString("no connection");
    struct Case {
        const char* context;
        std::function<QString()> text;
    };
    const Case cases[] = {
        {"VLTCatalogView", [] { return VLTCatalogTexts::lookingForGames(); }},
        {"VLTCatalogView", [] { return VLTCatalogTexts::noCatalog("http://127.0.0.1:8000/veltrano/"); }},
        {"VLTCatalogView", [] { return VLTCatalogTexts::footer(); }},
        {"VLTCatalogView", [] { return VLTCatalogTexts::noMatch("zzz", QString("Puzzle")); }},
        {"VLTCatalogView", [&] { return VLTCatalogTexts::statusLine(game, installed); }},
        {"VLTCatalogView", [&] { return VLTCatalogTexts::statusLine(game, failed); }},
        {"VLTCatalogView", [&] { return VLTCatalogTexts::primaryLabel(game, installed); }},
        {"VLTCatalogView", [] { return VLTCatalogTexts::thanksForRating("Star Catcher", 4); }},
        {"VLTCatalogView", [] { return VLTCatalogTexts::genreButton(std::nullopt); }},
        {"VLTSocial", [] { return VLTSocial::ErrorText(std::nullopt, 0); }},
        {"VLTSocial", [] { return VLTSocial::reasonLabel(3); }},
        {"VLTSocial", [&] { return VLTSocial::shareText(game); }},
        {"VLTGame", [] { return VLTGame::mb(2'500'000); }},
        {"VLTGame", [&] { return game.inputsText(); }},
        {"VLTPairingSheet", [] { return VLTPairingTexts::IntroTitle(); }},
        {"VLTPairingSheet", [] { return VLTPairingTexts::Instructions("http://192.168.1.2:8732/#key"); }},
        {"VLTPauseMenu",
         [] {
             return QString::fromStdString(veltrano::host::LostPadText({1, "Anna", 9.5}));
         }},
    };
    // A guillemet in the result proves the text went through translate, and the recorded contexts
    // must include the screen's context. Clearing the contexts first keeps an earlier case's
    // context from satisfying a later one.
    for (const Case& c : cases) {
        marking->contexts.clear();
        const QString text = c.text();
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("«")));
        EXPECT_TRUE(marking->contexts.contains(c.context));
    }
}

} // namespace
