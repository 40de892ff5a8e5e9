<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>QHttp</name>
    <message>
        <source>Connection closed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTAccount</name>
    <message>
        <source>Could not reach the sign in server. Check the internet connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save the account on this computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password must have at least %1 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is already an account with this email (or it can&apos;t be used). Try signing in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create the account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sign in answer was not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sign in server did not answer as expected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not send the email.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTAccountView</name>
    <message>
        <source>Sign out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I have an account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forgot password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name (shown with your ratings)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password (at least %1 characters)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type the email of your account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password must have at least %1 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type your password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creating your account…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account created. You are signed in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type the email of your account first, then choose Forgot password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If there is an account for %1, an email is on its way with a link to choose a new password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting your account…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not delete the account: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your account and its ratings and reports were deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed in as %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create your Veltrano account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in to Veltrano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete your account?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This deletes your Veltrano account, the ratings you gave and the reports you sent. It can&apos;t be undone. Your games and high scores stay on this computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIGNED IN AS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CREATE YOUR VELTRANO ACCOUNT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIGN IN TO VELTRANO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An account is optional: every game plays without one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An account is optional: every game plays without one. It lets you rate games and send reports.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▲ ▼ ◀ ▶  choose     return / A  select     esc / B  return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Catalog Server…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your sign-in could not be read from the keyring. Sign in again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTCatalogView</name>
    <message>
        <source>No ratings yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete? Select again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear? Select again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press Esc or B to clear the search and the genre, or try other words.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalog is on its way. Games you download stay on this computer and play offline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not load the catalog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the connection, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Genre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All genres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▲ ▼  choose     ↩ / A  select     esc / B  cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name or description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>type to search     ↩  done     esc  cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type a few words of your own (optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How much do you like it? Your stars count once; you can change them later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>◀ ▶  stars     ↩ / A  save     esc / B  cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tell us what is wrong with this game. We review every report.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▲ ▼  choose     ↩ / A  send     esc / B  cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in to report a game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in to rate games</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ratings and reports need a free Veltrano account, so that every player counts once. Playing never needs one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>◀ ▶  choose     ↩ / A  select     esc / B  cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone joystick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixel art games</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send this report? Select again to send it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save it: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not send it: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No %1 games yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No games match “%1” in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No games match “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>● Ready to play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the game…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading… %1%  (%2 of %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new version of this game is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded. Plays offline.  ·  Memory card synced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded. Plays offline.  ·  Memory card saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded on this computer. Plays offline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download %1 once, then play offline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download  ·  %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yours ★%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>★ Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thanks! You gave %1 1 star.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thanks! You gave %1 %2 stars.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thanks, we will review %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied %1 and its web address to the clipboard, ready to share.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking for new games…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline: showing the games you already had.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalog server %1 did not answer. Check the connection and try again, or choose another server with Catalog Server… in the Veltrano menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>◀ ▶  choose a game     ▼  options     ↩ / A  select     esc / B  back     Ctrl+F  search     F11  full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Catalog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Games</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore? Select again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The earlier save of %1 is back. The one it replaced is kept as a backup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not restore the save. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTCreditsView</name>
    <message>
        <source>The full licence texts are in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Third-party software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credits  ·  version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▲ ▼  scroll     esc / B  return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▼  more</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTDownload</name>
    <message>
        <source>could not save the game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server sent more than the game&apos;s size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the request timed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server answered %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the downloaded file is damaged, please try again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTEmulatorView</name>
    <message>
        <source>%1

Press Escape to leave.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This game needs OpenGL %1.%2, but this computer&apos;s graphics driver offers only %3.%4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a V32 cartridge: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTGame</name>
    <message>
        <source>%1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>🎮 Gamepad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>📺 TV remote</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTHttp</name>
    <message>
        <source>the server&apos;s answer is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the request timed out</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTMainWindow</name>
    <message>
        <source>&amp;Veltrano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Veltrano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone Joystick…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Catalog Server…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Veltrano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V&amp;iew</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving your memory card…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTPairingSheet</name>
    <message>
        <source>Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The joystick server could not start: ports %1 to %2 are in use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer is not on a local network. Connect it to the Wi-Fi of your phone and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for a phone…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>✓ 1 phone connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>✓ %1 phones connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to the same Wi-Fi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your phone and this computer must be connected to the same Wi-Fi network: the phone sends its buttons to Veltrano straight through it. Turn off mobile data if the phone can&apos;t connect, and avoid guest networks, which keep devices apart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the QR code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone joystick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same Wi-Fi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan the code with the camera of each phone, up to 4. They must be on the same Wi-Fi as this computer.

Each phone asks for a name and takes the next free gamepad: P1, P2, P3, P4. With the 4 taken, a new phone can disconnect one.

Then tap &quot;Use joystick&quot;: it works in the menus and in the games.

</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTPauseMenu</name>
    <message>
        <source>P%1 (%2) lost the connection — waiting %3 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P%1 (%2) lost the connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume  ‹ Muted ›</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume  ‹ %1 % ›</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press a key or button…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The memory card is written either way. Progress the game has not saved yet is lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep playing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controls reset to defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved slot %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save slot %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slot %1 is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded slot %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slot %1 was saved by another version of the game or console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screenshot saved in Pictures/Veltrano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save the screenshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playing a game</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTServerSheet</name>
    <message>
        <source>The built-in catalog server did not start: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type the address of a catalog server, starting with http:// or https://, such as https://hub.example.org/</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Catalog server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address of the catalog server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking for the catalog at %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No catalog server answered at %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 answered, but not with a Veltrano catalog.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Veltrano shows the games of one catalog server: the built-in one on this computer with the demo games, or a community&apos;s hub. Accounts belong to their server, so choosing another one signs you out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now: %1, named by VELTRANO_BASE for this run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now: the demo catalog on this computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use this server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the built-in server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTSocial</name>
    <message>
        <source>the server could not do it, please try later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not great</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Good</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excellent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It doesn&apos;t work</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offensive or inappropriate content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It copies someone else&apos;s work</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something else</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I&apos;m playing %1 on Veltrano, pixel art games for the V32 console.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no connection to the server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your session expired, please sign in again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this game is not in the catalog any more</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VLTWebSheet</name>
    <message>
        <source>⚠ EXTERNAL WEB CONTENT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are viewing %1, another website by the developer of Veltrano. It is shown read only: its links and other pages can&apos;t be opened from here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
