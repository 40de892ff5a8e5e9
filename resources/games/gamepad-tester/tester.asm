; Gamepad tester: the four gamepad ports side by side. Each panel says whether its gamepad is
; connected, lights the controls of a gamepad picture while they are held, and lists every
; control's counter: frames held (1, 2, ...) or, negative, frames since it was let go. A click
; sounds for each new press, a little higher for each control.

.define PANEL_TOP               30
.define PANEL_WIDTH             152
.define PANEL_HEIGHT            322
.define PANEL_STEP              158     ; from one panel's left edge to the next
.define PANEL_FIRST_LEFT        6
.define PAD_X                   76      ; the gamepad's centre, from the panel's top-left
.define PAD_Y                   104
.define LIST_TOP                156     ; the first line of counters, from the panel's top
.define LINE_HEIGHT             15
.define NAME_X                  14
.define COUNT_RIGHT             140

.define CONTROL_COUNT           11
.define CONTROL_SIZE            7       ; words a control takes in control_table
.define VAR_CONNECTED           0x1000  ; the gamepad being drawn: connected flag,
.define VAR_COUNTERS            0x1001  ; then its 11 counters in control order

.define COLOR_BACKGROUND        0xFF24140E ; #0E1424
.define COLOR_PANEL             0x40785A46 ; #465A78, faint
.define COLOR_TITLE             0xFFFFFFFF
.define COLOR_HINT              0xFFB89C8A ; #8A9CB8
.define COLOR_OFF               0xFF80645A ; #5A6480: a control at rest
.define COLOR_ON_TEXT           0xFFFFFFFF
.define COLOR_CONNECTED         0xFF64D94C ; #4CD964
.define COLOR_DISCONNECTED      0xFF4A3AB0 ; #B03A4A
.define PAD_DIM                 0x60FFFFFF ; a disconnected gamepad shows through faintly

start:
        CALL define_regions
frame:
        OUT GPU_ClearColor, COLOR_BACKGROUND
        OUT GPU_Command, GPU_ClearScreen
        OUT GPU_MultiplyColor, COLOR_TITLE
        MOV R0, title_text
        MOV R2, 8
        CALL draw_text_centered
        MOV R6, 0                       ; R6 = port
frame_port:
        CALL draw_port
        IADD R6, 1
        MOV R0, R6
        ILT R0, 4
        JT R0, frame_port
        WAIT
        JMP frame

; read_gamepad: R6 = port. Copies its connected flag and counters to VAR_CONNECTED onwards.
; Changes R0, R1.
read_gamepad:
        OUT INPUT_SelectedGamepad, R6
        IN R0, INPUT_GamepadConnected
        MOV [VAR_CONNECTED], R0
        MOV R1, VAR_COUNTERS
        IN R0, INPUT_Left
        MOV [R1], R0
        IN R0, INPUT_Right
        MOV [R1+1], R0
        IN R0, INPUT_Up
        MOV [R1+2], R0
        IN R0, INPUT_Down
        MOV [R1+3], R0
        IN R0, INPUT_ButtonStart
        MOV [R1+4], R0
        IN R0, INPUT_ButtonA
        MOV [R1+5], R0
        IN R0, INPUT_ButtonB
        MOV [R1+6], R0
        IN R0, INPUT_ButtonX
        MOV [R1+7], R0
        IN R0, INPUT_ButtonY
        MOV [R1+8], R0
        IN R0, INPUT_ButtonL
        MOV [R1+9], R0
        IN R0, INPUT_ButtonR
        MOV [R1+10], R0
        RET

; draw_port: R6 = port. Draws its panel. Uses R7 = panel left, R8 = control index.
draw_port:
        PUSH R7
        PUSH R8
        CALL read_gamepad
        MOV R7, R6
        IMUL R7, PANEL_STEP
        IADD R7, PANEL_FIRST_LEFT
        ; The panel: a soft light from the top over a faint card.
        OUT GPU_MultiplyColor, COLOR_PANEL
        MOV R0, REGION_SOLID
        MOV R1, R7
        MOV R2, PANEL_TOP
        MOV R3, PANEL_WIDTH
        MOV R4, PANEL_HEIGHT
        CALL fill_rect
        OUT GPU_MultiplyColor, COLOR_PANEL
        MOV R0, REGION_FADE
        MOV R4, 90
        CALL fill_rect
        CALL draw_port_heading
        ; Shoulders first, the body over their feet, then the other controls.
        MOV R8, 9
draw_port_shoulders:
        CALL draw_control
        IADD R8, 1
        MOV R0, R8
        ILT R0, CONTROL_COUNT
        JT R0, draw_port_shoulders
        MOV R0, 0xFFFFFFFF
        MOV R1, [VAR_CONNECTED]
        JT R1, draw_port_body
        MOV R0, PAD_DIM
draw_port_body:
        OUT GPU_MultiplyColor, R0
        MOV R0, REGION_PAD_BODY
        LEA R1, [R7+PAD_X]
        MOV R2, PANEL_TOP
        IADD R2, PAD_Y
        MOV R3, 1.0
        MOV R4, 0.0
        CALL draw_sprite
        MOV R8, 0
draw_port_controls:
        CALL draw_control
        CALL draw_counter
        IADD R8, 1
        MOV R0, R8
        ILT R0, CONTROL_COUNT
        JT R0, draw_port_controls
        POP R8
        POP R7
        RET

; draw_port_heading: R6 = port, R7 = panel left. "PORT n", a lamp and the connection in words.
draw_port_heading:
        OUT GPU_MultiplyColor, COLOR_TITLE
        MOV R0, port_text
        LEA R1, [R7+12]
        MOV R2, PANEL_TOP
        IADD R2, 8
        CALL draw_text
        LEA R0, [R6+1]
        CALL draw_number
        MOV R0, COLOR_DISCONNECTED
        MOV R5, not_connected_text
        MOV R1, [VAR_CONNECTED]
        JF R1, draw_port_heading_lamp
        MOV R0, COLOR_CONNECTED
        MOV R5, connected_text
draw_port_heading_lamp:
        OUT GPU_MultiplyColor, R0
        MOV R0, REGION_DOT
        LEA R1, [R7+136]
        MOV R2, PANEL_TOP
        IADD R2, 16
        MOV R3, 1.0
        MOV R4, 0.0
        CALL draw_sprite
        OUT GPU_MultiplyColor, COLOR_HINT
        MOV R0, R5
        LEA R1, [R7+12]
        MOV R2, PANEL_TOP
        IADD R2, 28
        JMP draw_text

; control_colour: R8 = control. Returns R0 = the colour to draw it in: its own while held, the
; resting grey otherwise, faint when the gamepad is not connected. Changes R1.
control_colour:
        MOV R0, COLOR_OFF
        MOV R1, [R8+VAR_COUNTERS]
        IGT R1, 0
        JF R1, control_colour_connection
        MOV R1, R8
        IMUL R1, CONTROL_SIZE
        IADD R1, control_table
        MOV R0, [R1+5]
control_colour_connection:
        MOV R1, [VAR_CONNECTED]
        JT R1, control_colour_done
        AND R0, 0x00FFFFFF
        OR R0, 0x60000000
control_colour_done:
        RET

; draw_control: R6 = port, R7 = panel left, R8 = control. Draws it on the gamepad.
draw_control:
        CALL control_colour
        OUT GPU_MultiplyColor, R0
        MOV R5, R8
        IMUL R5, CONTROL_SIZE
        IADD R5, control_table
        MOV R0, [R5]
        MOV R1, [R5+1]
        IADD R1, R7
        IADD R1, PAD_X
        MOV R2, [R5+2]
        IADD R2, PANEL_TOP
        IADD R2, PAD_Y
        MOV R3, [R5+3]
        OUT GPU_DrawingScaleX, R3
        OUT GPU_DrawingScaleY, 1.0
        MOV R4, [R5+4]
        OUT GPU_DrawingAngle, R4
        OUT GPU_SelectedRegion, R0
        OUT GPU_DrawingPointX, R1
        OUT GPU_DrawingPointY, R2
        OUT GPU_Command, GPU_DrawRegionRotozoomed
        RET

; click_on_press: R6 = port, R8 = control. A new press clicks on the port's channel, a little
; higher for each control. Changes R0-R3.
click_on_press:
        MOV R1, [R8+VAR_COUNTERS]
        IEQ R1, 1
        JF R1, click_on_press_done
        MOV R0, R6
        MOV R1, SOUND_CLICK
        MOV R2, 0.6
        MOV R3, R8
        CIF R3
        FMUL R3, 0.06
        FADD R3, 1.0
        JMP play_sound_pitched
click_on_press_done:
        RET

; draw_counter: R6 = port, R7 = panel left, R8 = control. One line of the list: the control's
; name in its colour and its counter on the right.
draw_counter:
        CALL click_on_press
        CALL control_colour
        OUT GPU_MultiplyColor, R0
        MOV R5, R8
        IMUL R5, CONTROL_SIZE
        IADD R5, control_table
        MOV R0, [R5+6]
        LEA R1, [R7+NAME_X]
        MOV R2, R8
        IMUL R2, LINE_HEIGHT
        IADD R2, PANEL_TOP
        IADD R2, LIST_TOP
        CALL draw_text
        MOV R0, COLOR_HINT
        MOV R1, [R8+VAR_COUNTERS]
        IGT R1, 0
        JF R1, draw_counter_value
        MOV R0, COLOR_ON_TEXT
draw_counter_value:
        OUT GPU_MultiplyColor, R0
        MOV R0, [R8+VAR_COUNTERS]
        LEA R1, [R7+COUNT_RIGHT]
        JMP draw_number_right
