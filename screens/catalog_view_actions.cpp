// What the catalog screen's commands do beyond its own state: play, download and cancel, delete,
// clear the memory card, rate, report, share, and the other screens.
#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include "catalog/download.h"
#include "catalog/library.h"
#include "screens/catalog_view.h"
#include "screens/screen_style.h"

namespace {

constexpr int ConfirmMilliseconds = 4000;

} // namespace

void VLTCatalogView::Perform(VLTCatalogAction action) {
    VLTShell* shell = VLTApp();
    const VLTGame* selected = game();
    const VLTCatalogModel& model = State.model();
    switch (action) {
    case VLTCatalogAction::None: break;
    case VLTCatalogAction::Primary:
        if (selected) OnPrimary(*selected);
        break;
    case VLTCatalogAction::ArmDelete:
    case VLTCatalogAction::ArmClearCard:
    case VLTCatalogAction::ArmRestoreCard: Arm(); break;
    case VLTCatalogAction::Delete:
        if (selected) VLTLibrary::remove(*selected);
        break;
    case VLTCatalogAction::ClearCard:
        if (selected) Services->removeCard(*selected);
        break;
    case VLTCatalogAction::RestoreCard:
        if (!selected) break;
        if (Services->restoreCard(*selected))
            ShowNotice(VLTCatalogTexts::restored(selected->title), VLTStyle::Green);
        else
            ShowNotice(VLTCatalogTexts::NotRestored, VLTStyle::Red);
        break;
    case VLTCatalogAction::Website:
        if (selected && shell) Services->showPage(*selected, shell->window());
        break;
    case VLTCatalogAction::Share:
        if (selected) Share(*selected);
        break;
    case VLTCatalogAction::Credits:
        if (shell) shell->showCredits();
        break;
    case VLTCatalogAction::Account:
        if (shell) shell->showAccount();
        break;
    case VLTCatalogAction::PhonePad:
        if (shell) shell->showPhonePad();
        break;
    case VLTCatalogAction::SendRating: SendRating(*model.overlayGame, model.choice); break;
    case VLTCatalogAction::SendReport:
        SendReport(*model.overlayGame, VLTReportReasons[model.choice].first);
        break;
    }
}

void VLTCatalogView::Arm() {
    // The second press must come within 4 seconds; a later one only arms again.
    const int generation = State.confirmationGeneration();
    QTimer::singleShot(ConfirmMilliseconds, this, [this, generation] {
        State.expireConfirmation(generation);
        update();
    });
}

void VLTCatalogView::OnPrimary(const VLTGame& game) {
    if (const auto running = Downloads.find(game.gameId); running != Downloads.end()) {
        running->second->cancel();
        running->second->deleteLater();
        Downloads.erase(running);
        update();
        return;
    }
    Errors.remove(game.gameId);
    if (VLTLibrary::isInstalled(game) && !VLTLibrary::hasUpdate(game)) {
        Services->track("play", game);
        if (VLTShell* shell = VLTApp()) shell->playGame(game);
        return;
    }
    const QPointer<VLTCatalogView> view(this);
    auto* download = new VLTDownload(
        game,
        [view] {
            if (view) view->update();
        },
        [view, game](std::optional<QString> message) {
            if (!view) return;
            if (const auto finished = view->Downloads.find(game.gameId); finished != view->Downloads.end()) {
                // Called from inside the download: it goes once the call has returned.
                finished->second->deleteLater();
                view->Downloads.erase(finished);
            }
            if (message)
                view->Errors.insert(game.gameId, *message);
            else
                view->Services->track("download", game);
            view->update();
        });
    download->setParent(this);
    Downloads.emplace(game.gameId, download);
    download->start();
    update();
}

void VLTCatalogView::SendRating(const VLTGame& game, int stars) {
    Services->rate(game, stars,
                   [view = QPointer(this), game, stars](std::optional<VLTRating> rating,
                                                        std::optional<QString> message) {
                       if (!view) return;
                       const std::optional<QString> error =
                           rating ? std::nullopt : std::optional<QString>(message.value_or(QString()));
                       if (!view->State.finishRequest(game.gameId, error)) return;
                       if (rating) {
                           view->Ratings.insert(game.gameId, *rating);
                           view->ShowNotice(VLTCatalogTexts::thanksForRating(game.title, stars),
                                            VLTStyle::Green);
                       }
                       view->update();
                   });
}

void VLTCatalogView::SendReport(const VLTGame& game, const QString& reason) {
    Services->report(game, reason, [view = QPointer(this), game](std::optional<QString> message) {
        if (!view || !view->State.finishRequest(game.gameId, message)) return;
        if (!message) view->ShowNotice(VLTCatalogTexts::thanksForReport(game.title), VLTStyle::Green);
        view->update();
    });
}

void VLTCatalogView::Share(const VLTGame& game) {
    // No share picker here (and a menu would trap pad players): the text and the page's address go
    // to the clipboard, ready to paste anywhere.
    Services->track("share", game);
    QApplication::clipboard()->setText(Services->shareText(game) + "\n" + Services->pageUrl(game));
    ShowNotice(VLTCatalogTexts::shared(game.title), VLTStyle::Green);
}
