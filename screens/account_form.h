// The account screen's state without any widget: which form is shown (signed in, creating an
// account, signing in), the focused row and button, the field texts, the request in flight and the
// status message, and what every navigation command and button does. The view draws it, mirrors
// the field texts into real text inputs and tells it about mouse and keyboard.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGui/qrgb.h>
#include <array>
#include <functional>
#include <memory>

#include "navigation/navigation.h"
#include "screens/account_service.h"

class VLTAccountForm {
    Q_DECLARE_TR_FUNCTIONS(VLTAccountView)

  public:
    enum Field { Name, Email, Password };
    // What each button does; their labels are translated, so the form never goes by the label.
    enum class Button {
        SignOut,
        DeleteAccount,
        Back,
        CreateAccount,
        HaveAccount,
        SignIn,
        Forgot,
        CatalogServer
    };
    static constexpr int MinimumPassword = 8;

    struct Events {
        std::function<void()> changed;       // redraw, mirror the texts, put the focus on the row
        std::function<void()> confirmDelete; // ask; deleteConfirmed() when the player agrees
        std::function<void()> leave;         // back to the catalog
        std::function<void()> chooseServer;  // the catalog server setting, which the account belongs to
    };

    VLTAccountForm(VLTAccountService& service, Events events);

    std::optional<QJsonObject> profile() const { return service.profile(); }
    bool signedIn() const { return profile().has_value(); }
    bool creating() const { return _creating; }
    QList<Field> fields() const;
    QList<Button> actions() const;
    // The labels of actions(), in order.
    QStringList buttons() const;
    QString placeholder(Field field) const;

    const QString& text(Field field) const { return texts[field]; }
    void setText(Field field, const QString& text) { texts[field] = text; }

    int row() const { return _row; }
    int focus() const { return _focus; }
    bool onButtonRow() const { return _row == static_cast<int>(fields().size()); }
    bool busy() const { return _busy; }
    const QString& message() const { return _message; }
    QRgb messageColor() const { return _messageColor; }

    void handleNav(VLTNav nav);
    // The mouse: a click in a field's box, the pointer over a button, a click on a button.
    void clickField(int row);
    void hoverButton(int index);
    void clickButton(int index);
    void press(int index);
    void deleteConfirmed();
    // The account can change behind the screen (choosing another catalog server signs the player
    // out): the form takes the new one's fields and buttons, so no focus points past them.
    void followAccount();

  private:
    void refreshForm();
    void setMessage(const QString& message, QRgb color);
    void goToField(Field field);
    void submit();
    void forgot();
    // Wraps a completion so that it is dropped once the form is gone.
    VLTAccountService::Done whileAlive(std::function<void(const std::optional<QString>&)> done);

    VLTAccountService& service;
    Events events;
    std::array<QString, 3> texts;
    bool _creating = false;
    bool shownSignedIn = false;
    int _row = 0;
    int _focus = 0;
    bool _busy = false;
    QString _message;
    QRgb _messageColor = 0;
    std::shared_ptr<VLTAccountForm*> self = std::make_shared<VLTAccountForm*>(this);
};
