// What the catalog screen's commands do beyond its own state: the selected game's actions go to
// the activity, the other screens to the shell.
#include <QPointer>
#include <QTimer>

#include "screens/catalog_view.h"

namespace {

constexpr int ConfirmMilliseconds = 4000;

} // namespace

// Game actions act on the selected game and do nothing without one. Screen commands go to the
// shell only when one exists. The three Arm actions just start the confirmation timer.
void VLTCatalogView::Perform(VLTCatalogAction action) {
    VLTShell* shell = VLTApp();
    const VLTGame* selected = game();
    const VLTCatalogModel& model = State.model();
    switch (action) {
    case VLTCatalogAction::None: break;
    case VLTCatalogAction::Primary:
        if (selected) Activity->primary(*selected);
        break;
    case VLTCatalogAction::ArmDelete:
    case VLTCatalogAction::ArmClearCard:
    case VLTCatalogAction::ArmRestoreCard: Arm(); break;
    case VLTCatalogAction::Delete:
        if (selected) Activity->remove(*selected);
        break;
    case VLTCatalogAction::ClearCard:
        if (selected) Activity->clearCard(*selected);
        break;
    case VLTCatalogAction::RestoreCard:
        if (selected) Activity->restoreCard(*selected);
        break;
    case VLTCatalogAction::Website:
        if (selected && shell) Services->showPage(*selected, shell->window());
        break;
    case VLTCatalogAction::Share:
        if (selected) Activity->share(*selected);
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
    case VLTCatalogAction::Retry:
        // Reloads the catalog and hides the retry offer until the state offers it again.
        Activity->load();
        State.offerRetry(false);
        break;
    case VLTCatalogAction::SendRating:
        // Rating and reporting act on the overlay's game, not the selected one. FinishRequest
        // decides when the answer comes whether the overlay closes.
        Activity->rate(*model.overlayGame, model.choice, FinishRequest(model.overlayGame->gameId));
        break;
    case VLTCatalogAction::SendReport:
        // The chosen index picks its entry in VLTReportReasons, and the entry's first member is
        // sent.
        Activity->report(*model.overlayGame, VLTReportReasons[model.choice].first,
                         State.reportCommentToSend(), FinishRequest(model.overlayGame->gameId));
        break;
    }
}

void VLTCatalogView::Arm() {
    // The second press must come within 4 seconds; a later one only arms again.
    const int generation = State.confirmationGeneration();
    // The generation read now is passed to expireConfirmation, so the state can tell this timer's
    // arming apart from a later one. Giving `this` as context means the timer does not fire once
    // the widget is gone.
    QTimer::singleShot(ConfirmMilliseconds, this, [this, generation] {
        State.expireConfirmation(generation);
        update();
    });
}

VLTCatalogActivity::Finished VLTCatalogView::FinishRequest(const QString& gameId) {
    // The QPointer becomes null if the view is destroyed before the answer arrives, and the
    // callback then returns false. Otherwise the state judges the game id and error, and a true
    // result repaints.
    return [view = QPointer(this), gameId](const std::optional<QString>& error) {
        if (!view || !view->State.finishRequest(gameId, error)) return false;
        view->update();
        return true;
    };
}
