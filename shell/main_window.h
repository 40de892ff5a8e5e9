// The application's one window: its title, minimum size, dark background, the size and place it
// had when it last closed, and the menu bar in its Linux form (Veltrano, View, Window).
#pragma once

#include <QCoreApplication>
#include <QMainWindow>

class VLTShell;

class VLTMainWindow : public QMainWindow {
    Q_DECLARE_TR_FUNCTIONS(VLTMainWindow)

  public:
    // Builds the menu, whose items call the shell.
    explicit VLTMainWindow(VLTShell& shell);

    // Makes the content area (below the menu bar) this size.
    void resizeContent(QSize size);
    // The dialog shown as a sheet over the window (window-modal and visible), or the question in
    // the screens' style over it, if any.
    QWidget* sheet() const;
    // Whether closing saves the window's place and size for the next launch (not in runs the test
    // hooks drive, whose sizes are theirs).
    void setKeepsGeometry(bool keep) { keepsGeometry = keep; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildMenu(VLTShell& shell);
    void placeWindow();
    QAction* fullScreenAction = nullptr;
    bool keepsGeometry = true;
};

// The Fusion style with the application's dark colours, so menus, dialogs and text inputs match
// the screens on every desktop.
void VLTApplyDarkAppearance();
