; ---- The tester's controls and texts ---------------------------------------------------------

; One entry per control, in the console's control order: region, offset from the gamepad's
; centre (x, y), horizontal scale and angle (floats: the d-pad's one arm turned four ways, the
; right shoulder the left one mirrored), colour while held, name.
control_table:
        .integer REGION_DPAD_ARM, -36, 3
        .float 1.0, -1.5707964
        .integer 0xFFFFF0E8, name_left
        .integer REGION_DPAD_ARM, -36, 3
        .float 1.0, 1.5707964
        .integer 0xFFFFF0E8, name_right
        .integer REGION_DPAD_ARM, -36, 3
        .float 1.0, 0.0
        .integer 0xFFFFF0E8, name_up
        .integer REGION_DPAD_ARM, -36, 3
        .float 1.0, 3.1415927
        .integer 0xFFFFF0E8, name_down
        .integer REGION_START, 0, 18
        .float 1.0, 0.0
        .integer 0xFFFFF0E8, name_start
        .integer REGION_BUTTON, 48, 3
        .float 1.0, 0.0
        .integer 0xFF64D94C, name_a     ; green
        .integer REGION_BUTTON, 36, 16
        .float 1.0, 0.0
        .integer 0xFF5F5AFF, name_b     ; red
        .integer REGION_BUTTON, 36, -10
        .float 1.0, 0.0
        .integer 0xFFFFA34D, name_x     ; blue
        .integer REGION_BUTTON, 24, 3
        .float 1.0, 0.0
        .integer 0xFF3FD2FF, name_y     ; yellow
        .integer REGION_SHOULDER, -38, -30
        .float 1.0, 0.0
        .integer 0xFFFFA0C9, name_l     ; violet
        .integer REGION_SHOULDER, 38, -30
        .float -1.0, 0.0
        .integer 0xFFFFA0C9, name_r

title_text:             .string "GAMEPAD TESTER"
port_text:              .string "PORT "
connected_text:         .string "connected"
not_connected_text:     .string "not connected"
name_left:              .string "Left"
name_right:             .string "Right"
name_up:                .string "Up"
name_down:              .string "Down"
name_start:             .string "Start"
name_a:                 .string "A"
name_b:                 .string "B"
name_x:                 .string "X"
name_y:                 .string "Y"
name_l:                 .string "L"
name_r:                 .string "R"
