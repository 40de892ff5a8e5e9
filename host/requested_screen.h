// VELTRANO_SCREEN: a sheet to open at launch, for tests and for pictures of it.
#pragma once

class QMainWindow;

// "pairing" opens the phone joystick's pairing sheet over the window once the event loop runs;
// any other value, or none, does nothing.
void VLTOpenRequestedScreen(QMainWindow& window);
