/*
 * Drives the account screen as a small state machine: signed out it shows email and password
 * fields, plus a name while creating an account, and signed in only buttons. Navigation moves _row
 * over the fields and then the button row, and _focus along the buttons; a press maps the focused
 * index through actions(), whose order buttons() labels. Requests to the account service set
 * _busy, which blocks further presses, and their replies run only while the form still lives; each
 * visible change ends with events.changed().
 */
#include "screens/account_form.h"

#include <algorithm>

#include "style/screen_style.h"

namespace {

// An "@" with a "." somewhere after it.
bool validEmail(const QString& email) {
    const qsizetype at = email.indexOf('@');
    return at >= 0 && email.indexOf('.', at + 1) > at;
}

} // namespace

VLTAccountForm::VLTAccountForm(VLTAccountService& service, Events events)
    : service(service), events(std::move(events)) {
    refreshForm();
    // Shown as signed in, but without tokens nothing syncs: the player is told to sign in again.
    if (signedIn())
        service.checkSignIn(whileAlive([this](const std::optional<QString>& problem) {
            // A problem found by the check is shown only when no other message is up.
            if (problem && _message.isEmpty()) setMessage(*problem, VLTStyle::Red);
        }));
}

QList<VLTAccountForm::Field> VLTAccountForm::fields() const {
    if (signedIn()) return {};
    if (_creating) return {Name, Email, Password};
    return {Email, Password};
}

QList<VLTAccountForm::Button> VLTAccountForm::actions() const {
    if (signedIn()) return {Button::SignOut, Button::DeleteAccount, Button::CatalogServer, Button::Back};
    if (_creating) return {Button::CreateAccount, Button::HaveAccount, Button::Back};
    return {Button::SignIn, Button::CreateAccount, Button::Forgot, Button::CatalogServer, Button::Back};
}

QStringList VLTAccountForm::buttons() const {
    QStringList labels;
    for (Button button : actions()) {
        switch (button) {
        case Button::SignOut: labels << tr("Sign out"); break;
        case Button::DeleteAccount: labels << tr("Delete account"); break;
        case Button::Back: labels << tr("Back"); break;
        case Button::CreateAccount: labels << tr("Create account"); break;
        case Button::HaveAccount: labels << tr("I have an account"); break;
        case Button::SignIn: labels << tr("Sign in"); break;
        case Button::Forgot: labels << tr("Forgot password"); break;
        case Button::CatalogServer: labels << tr("Catalog Server…"); break;
        }
    }
    return labels;
}

QString VLTAccountForm::placeholder(Field field) const {
    switch (field) {
    case Name: return tr("Name (shown with your ratings)");
    case Email: return tr("Email");
    case Password:
        return _creating ? tr("Password (at least %1 characters)").arg(MinimumPassword) : tr("Password");
    }
    return {};
}

void VLTAccountForm::followAccount() {
    if (signedIn() != shownSignedIn) refreshForm();
}

void VLTAccountForm::refreshForm() {
    shownSignedIn = signedIn();
    // Signed in, the focus rests on Back: the press that signed in (or opened the screen), given
    // twice, must not sign straight out again.
    _focus = signedIn() ? static_cast<int>(buttons().size()) - 1 : 0;
    // Creating starts at the name field; signing in with an email already typed starts at the
    // password, row 1 of {Email, Password}.
    if (fields().isEmpty() || _creating)
        _row = 0;
    else
        _row = texts[Email].isEmpty() ? 0 : 1;
    events.changed();
}

void VLTAccountForm::setMessage(const QString& message, QRgb color) {
    _message = message;
    _messageColor = color;
    events.changed();
}

void VLTAccountForm::goToField(Field field) {
    // The row is the field's index among the fields now shown, so Password is row 1 when signing
    // in and row 2 when creating.
    _row = static_cast<int>(fields().indexOf(field));
}

void VLTAccountForm::handleNav(VLTNav nav) {
    const int shown = static_cast<int>(fields().size());
    const int last = static_cast<int>(buttons().size()) - 1;
    switch (nav) {
    case VLTNavUp:
        if (_row >= 1) --_row;
        break;
    case VLTNavDown:
        if (_row < shown) ++_row;
        break;
    case VLTNavLeft:
        // The focus is clamped to the last button first, since a shorter button list can leave it
        // past the end: focus 4 with three buttons moves to 1.
        if (onButtonRow()) _focus = std::max(0, std::min(_focus, last) - 1);
        break;
    case VLTNavRight:
        if (onButtonRow()) _focus = std::min(last, _focus + 1);
        break;
    case VLTNavSelect:
        // On the last field Select presses button 0, Sign in when signing in and Create account
        // when creating, which press sends to submit because _creating is already set; on any
        // other field it moves down.
        if (onButtonRow())
            press(std::min(_focus, last));
        else if (_row == shown - 1)
            press(0);
        else
            ++_row;
        break;
    case VLTNavBack:
        // Back returns without events.changed() and is ignored while a request is out.
        if (!_busy) events.leave();
        return;
    }
    events.changed();
}

void VLTAccountForm::clickField(int row) {
    _row = row;
    events.changed();
}

void VLTAccountForm::hoverButton(int index) {
    // Hovering the already focused button on the button row changes nothing, so no redraw is
    // asked.
    if (onButtonRow() && _focus == index) return;
    _focus = index;
    _row = static_cast<int>(fields().size());
    events.changed();
}

void VLTAccountForm::clickButton(int index) {
    _focus = index;
    // The button row is the row just after the last field.
    _row = static_cast<int>(fields().size());
    events.changed();
    press(index);
}

void VLTAccountForm::press(int index) {
    if (_busy) return;
    const QList<Button> shown = actions();
    // An index outside the shown buttons submits the form.
    if (index < 0 || index >= shown.size()) return submit();
    const Button button = shown[index];
    if (button == Button::Back) {
        events.leave();
    } else if (button == Button::DeleteAccount) {
        events.confirmDelete();
    } else if (button == Button::SignOut) {
        service.signOut();
        refreshForm();
        setMessage(tr("Signed out."), VLTStyle::SecondaryText);
    } else if (button == Button::CreateAccount && !_creating) {
        _creating = true;
        _message.clear();
        refreshForm();
    } else if (button == Button::HaveAccount) {
        _creating = false;
        _message.clear();
        refreshForm();
    } else if (button == Button::Forgot) {
        forgot();
    } else if (button == Button::CatalogServer) {
        events.chooseServer();
    } else {
        submit();
    }
}

VLTAccountService::Done VLTAccountForm::whileAlive(std::function<void(const std::optional<QString>&)> done) {
    // The reply keeps only a weak pointer to self: once self's last owner is gone the lock fails,
    // and done, with its captured this, is never called.
    return [form = std::weak_ptr<VLTAccountForm*>(self), done](std::optional<QString> error) {
        if (form.lock()) done(error);
    };
}

void VLTAccountForm::submit() {
    const QString email = texts[Email].trimmed();
    if (!validEmail(email)) {
        goToField(Email);
        setMessage(tr("Type the email of your account."), VLTStyle::Red);
        return;
    }
    const QString& password = texts[Password];
    if (password.isEmpty() || (_creating && password.size() < MinimumPassword)) {
        goToField(Password);
        setMessage(_creating ? tr("The password must have at least %1 characters.").arg(MinimumPassword)
                             : tr("Type your password."),
                   VLTStyle::Red);
        return;
    }
    _busy = true;
    // The mode is copied so the final message matches the request made, since the reply clears
    // _creating.
    const bool creating = _creating;
    setMessage(creating ? tr("Creating your account…") : tr("Signing in…"), VLTStyle::SecondaryText);
    auto done = whileAlive([this, creating](const std::optional<QString>& error) {
        _busy = false;
        if (error) {
            setMessage(*error, VLTStyle::Red);
            return;
        }
        // On success the form leaves creating mode and forgets the password before being rebuilt
        // for the signed-in account.
        _creating = false;
        texts[Password].clear();
        refreshForm();
        setMessage(creating ? tr("Account created. You are signed in.") : tr("Signed in."), VLTStyle::Green);
    });
    if (creating)
        service.signUp(texts[Name], email, password, done);
    else
        service.signIn(email, password, done);
}

void VLTAccountForm::forgot() {
    const QString email = texts[Email].trimmed();
    // Only an "@" is needed here, a weaker test than validEmail's.
    if (!email.contains('@')) {
        goToField(Email);
        setMessage(tr("Type the email of your account first, then choose Forgot password."), VLTStyle::Red);
        return;
    }
    _busy = true;
    setMessage(tr("Sending…"), VLTStyle::SecondaryText);
    service.resetPassword(email, whileAlive([this, email](const std::optional<QString>& error) {
                              _busy = false;
                              if (error)
                                  setMessage(*error, VLTStyle::Red);
                              else
                                  setMessage(
                                      tr("If there is an account for %1, an email is on its way with a "
                                         "link to choose a new password.")
                                          .arg(email),
                                      VLTStyle::Green);
                          }));
}

void VLTAccountForm::deleteConfirmed() {
    // The confirmation comes from outside the form; a request still out makes this do nothing.
    if (_busy) return;
    _busy = true;
    setMessage(tr("Deleting your account…"), VLTStyle::SecondaryText);
    service.deleteAccount(whileAlive([this](const std::optional<QString>& error) {
        _busy = false;
        if (error) {
            setMessage(tr("Could not delete the account: %1").arg(*error), VLTStyle::Red);
            return;
        }
        // After a successful deletion signOut runs and the form is rebuilt before the message is
        // shown.
        service.signOut();
        refreshForm();
        setMessage(tr("Your account and its ratings and reports were deleted."), VLTStyle::Green);
    }));
}
