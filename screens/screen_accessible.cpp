/*
 * Bridges the painted screens to Qt's accessibility. The factory gives each widget that is also a
 * VLTAccessibleScreen a ScreenInterface, which lists the widget's real child widgets first and
 * then one PartInterface per key the screen reports. Part interfaces are made on first request,
 * registered with Qt and cached by key in the screen interface, which unregisters them when it is
 * destroyed. A part keeps only its widget and key and asks the screen on every query, so its role,
 * text, rect and state follow the screen as it changes.
 */
#include "screens/screen_accessible.h"

#include <QAccessibleActionInterface>
#include <QPointer>
#include <QWindow>

namespace {

// Declared ahead because PartInterface's parent, child and index lookups, defined after it, go
// through the screen interface and ScreenOf.
class ScreenInterface;

ScreenInterface* ScreenOf(QWidget* widget);

// One painted control, read from its screen whenever asked, so it never goes stale.
class PartInterface : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    PartInterface(QWidget* widget, int key) : Widget(widget), Key(key) {}

    // The screen is asked afresh each time; a widget that is gone or is not a VLTAccessibleScreen
    // yields a part with NoRole, which isValid reads as invalid.
    VLTAccessiblePart Part() const {
        const auto* screen = dynamic_cast<const VLTAccessibleScreen*>(Widget.data());
        if (!screen) return {.role = QAccessible::NoRole};
        return screen->accessiblePart(Key);
    }
    int key() const { return Key; }

    bool isValid() const override { return Widget && Part().role != QAccessible::NoRole; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Widget ? Widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override { return int(Part().children.size()); }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override {
        const VLTAccessiblePart part = Part();
        if (t == QAccessible::Name) return part.name;
        if (t == QAccessible::Description) return part.description;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // part.rect is in widget pixels while Qt wants screen coordinates, so the top-left is mapped
    // with mapToGlobal and the size kept; an undrawn part gives an empty QRect, which no childAt
    // search hits.
    QRect rect() const override {
        const VLTAccessiblePart part = Part();
        if (!Widget || part.rect.isEmpty()) return {};
        return QRect(Widget->mapToGlobal(part.rect.topLeft().toPoint()), part.rect.size().toSize());
    }
    QAccessible::Role role() const override { return Part().role; }
    // Only buttons and list items take focus and only list items can be selected; a part the
    // screen hides, or one without a drawn rect, is reported invisible.
    QAccessible::State state() const override {
        const VLTAccessiblePart part = Part();
        QAccessible::State state;
        state.focusable = part.role == QAccessible::PushButton || part.role == QAccessible::ListItem;
        state.focused = part.focused;
        state.selectable = part.role == QAccessible::ListItem;
        state.selected = part.selected;
        state.invisible = !part.shown || part.rect.isEmpty();
        state.readOnly = part.role == QAccessible::StaticText;
        return state;
    }
    // Only the action interface is offered, so a reader can press a part.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // A part with a press callback has the single press action; doAction reads the part again so
    // the callback current at that moment runs.
    QStringList actionNames() const override {
        return Part().press ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (name != pressAction()) return;
        if (const VLTAccessiblePart part = Part(); part.press) part.press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // QPointer becomes null when the widget is destroyed, so a part left behind answers as invalid
    // instead of using a deleted widget.
    QPointer<QWidget> Widget;
    int Key;
};

// The screen's widget: its own child widgets (the account's text inputs) first, then its parts.
class ScreenInterface : public QAccessibleWidget {
  public:
    ScreenInterface(QWidget* widget, const VLTAccessibleScreen& screen)
        : QAccessibleWidget(widget, QAccessible::Client), Screen(screen) {}
    // Unregistering each cached part deletes its interface along with the screen's.
    ~ScreenInterface() override {
        for (const auto& [key, id] : Ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    // The part's interface, made and registered the first time it is asked for.
    QAccessibleInterface* Part(int key) {
        // A key seen before returns its registered interface, so the reader gets the same object
        // for the same part every time; a new key gets a new interface whose Id is kept.
        if (const auto found = Ids.find(key); found != Ids.end())
            return QAccessible::accessibleInterface(found->second);
        auto* part = new PartInterface(widget(), key);
        Ids.emplace(key, QAccessible::registerAccessibleInterface(part));
        return part;
    }

    // Real child widgets come first, then the screen's top-level parts: with 2 widgets and parts
    // {1, 1000, 1001}, index 3 is part 1000 and index 5 is out of range.
    int childCount() const override {
        return QAccessibleWidget::childCount() + int(Screen.accessibleParts().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets) return QAccessibleWidget::child(index);
        const QList<int> parts = Screen.accessibleParts();
        if (index - widgets >= parts.size()) return nullptr;
        // Part has to create and cache interfaces even for a const query, hence the const_cast.
        return const_cast<ScreenInterface*>(this)->Part(parts[index - widgets]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (const auto* part = dynamic_cast<const PartInterface*>(child)) {
            // A part's index is its position in the current parts list after the child widgets; a
            // key no longer listed gives -1.
            const qsizetype index = Screen.accessibleParts().indexOf(part->key());
            return index < 0 ? -1 : QAccessibleWidget::childCount() + int(index);
        }
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* focusChild() const override {
        const int focus = Screen.accessibleFocus();
        // With no painted part focused (the credits screen always answers -1), Qt's own widget
        // focus is used, such as a text input.
        if (focus < 0) return QAccessibleWidget::focusChild();
        return const_cast<ScreenInterface*>(this)->Part(focus);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The first child whose rect holds the point wins, or that child's own child at the point
        // when it has one, such as an item of a list part.
        for (int k = 0; k < childCount(); ++k)
            if (QAccessibleInterface* found = child(k); found && found->rect().contains(x, y))
                return found->childAt(x, y) ? found->childAt(x, y) : found;
        return nullptr;
    }

  private:
    const VLTAccessibleScreen& Screen;
    std::map<int, QAccessible::Id> Ids;
};

// Qt's interface for a painted screen is the one the factory below makes; any other interface, or
// none, gives null.
ScreenInterface* ScreenOf(QWidget* widget) {
    return widget ? dynamic_cast<ScreenInterface*>(QAccessible::queryAccessibleInterface(widget)) : nullptr;
}

QAccessibleInterface* PartInterface::parent() const {
    ScreenInterface* screen = ScreenOf(Widget);
    if (!screen) return nullptr;
    // A parent of -1 means the part hangs directly under the screen; otherwise it is another part,
    // such as the list holding a card.
    const int parent = Part().parent;
    return parent < 0 ? static_cast<QAccessibleInterface*>(screen) : screen->Part(parent);
}

QAccessibleInterface* PartInterface::child(int index) const {
    const QList<int> children = Part().children;
    ScreenInterface* screen = ScreenOf(Widget);
    // Child keys come from the part's current description and resolve through the screen's cache;
    // an out-of-range index or a missing screen gives null.
    return screen && index >= 0 && index < children.size() ? screen->Part(children[index]) : nullptr;
}

int PartInterface::indexOfChild(const QAccessibleInterface* child) const {
    const auto* part = dynamic_cast<const PartInterface*>(child);
    return part ? int(Part().children.indexOf(part->key())) : -1;
}

QAccessibleInterface* PartInterface::childAt(int x, int y) const {
    for (int k = 0; k < childCount(); ++k)
        if (QAccessibleInterface* found = child(k); found && found->rect().contains(x, y)) return found;
    return nullptr;
}

// Qt calls the factory for objects it needs an interface for; only objects that are both a QWidget
// and a VLTAccessibleScreen get one here, others fall back to Qt's own.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const auto* screen = dynamic_cast<const VLTAccessibleScreen*>(object);
    return widget && screen ? new ScreenInterface(widget, *screen) : nullptr;
}

} // namespace

void VLTInstallScreenAccessibility() {
    // A function-local static is initialized once, even with calls from several threads, so the
    // factory is installed a single time however many screens call this.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void VLTAccessibleFocus(QWidget* screen, int key) {
    // Qt drops the event itself when nothing listens.
    if (key < 0) return;
    // A widget that is not a painted screen has no ScreenInterface, and nothing is announced.
    ScreenInterface* interface = ScreenOf(screen);
    if (!interface) return;
    // The event carries the part's interface, which is made now if the reader has not asked for it
    // yet.
    QAccessibleEvent event(interface->Part(key), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}
