; ---- Start-up: chime, logo, and the cartridge or the "no cartridge" screen -----------------
; Times are frame numbers since the reset, as the timer counts them (1 in the first frame).

.define SCREEN_IN_FRAMES        8       ; the picture fades in from black this long
.define LOGO_IN_FRAMES          20      ; the logo fades in and slides up this long
.define LINE_START              10      ; the line under it opens out from here
.define LINE_FRAMES             20
.define SUBTITLE_START          18      ; "STANDARD BIOS" fades in from here
.define SUBTITLE_FRAMES         16
.define LAUNCH_FRAME            48      ; the cartridge starts in this frame, 0.8 s after the reset
.define FADE_OUT_FRAMES         12      ; the picture fades to black before the launch
.define SETTLE_FRAME            44      ; without a cartridge, the logo rises from here
.define RISE_FRAMES             24
.define MESSAGE_START           56      ; and the message fades in from here
.define MESSAGE_FRAMES          20

.define LOGO_REST_Y             160     ; centre of the logo on the screen
.define LOGO_RISE               64      ; how far it rises to make room for the message
.define LOGO_SLIDE              16      ; how far below its place it starts
.define LINE_BELOW_LOGO         58
.define LINE_WIDTH              288
.define SUBTITLE_BELOW_LOGO     68
.define SKY_HEIGHT              240     ; the light from above reaches this far down
.define HALO_SCALE              1.5     ; the glow behind the logo, a little larger than drawn

.define MESSAGE_ICON_X          136     ; centre of the cartridge picture
.define MESSAGE_ICON_Y          262
.define MESSAGE_TEXT_X          208
.define MESSAGE_TITLE_Y         228
.define MESSAGE_HINT_Y          272
.define VERSION_X               560
.define VERSION_Y               332
.define BOB_PERIOD              120     ; frames for one bob of the cartridge
.define BOB_STEP                0.05235988 ; radians a frame: 2 pi / BOB_PERIOD
.define BOB_HEIGHT              3.0     ; pixels up and down

.define COLOR_NIGHT             0x26100B ; #0B1026, the background
.define COLOR_SKY               0x7A3622 ; #22367A, light from above
.define COLOR_HALO              0xD85B2F ; #2F5BD8
.define COLOR_LINE              0xFFD87F ; #7FD8FF
.define COLOR_SUBTITLE          0xE0B39F ; #9FB3E0
.define COLOR_HINT              0xE6C4B8 ; #B8C4E6
.define COLOR_VERSION           0x946A5C ; #5C6A94

; Reset entry. Registers, GPU and SPU hold their reset values; RAM is zero.
startup:
        CALL define_regions
        ; The chime: channel 0 holds the BIOS sound (sound -1) at its reset volume already.
        OUT SPU_Command, SPU_PlaySelectedChannel
        IN R7, CART_Connected           ; decided once: the screens below follow it
boot_frame:
        IN R6, TIMER_FrameCounter
        JF R7, no_cartridge_frame
        MOV R0, R6
        IGE R0, LAUNCH_FRAME
        JT R0, launch_cartridge
        MOV R0, R6
        CALL fade_in_screen
        ; Everything fades to black over the last frames before the launch.
        MOV R0, LAUNCH_FRAME
        ISUB R0, 1
        ISUB R0, R6                     ; frames left after this one
        MOV R1, FADE_OUT_FRAMES
        CALL ramp
        MOV R1, [VAR_FADE]
        IMIN R0, R1
        MOV [VAR_FADE], R0
        MOV R0, R6
        MOV R1, LOGO_REST_Y
        CALL draw_logo_scene
        WAIT
        JMP boot_frame

no_cartridge_frame:
        MOV R0, R6
        CALL fade_in_screen
        ; Once the logo has settled, it rises to make room for the message.
        MOV R0, R6
        ISUB R0, SETTLE_FRAME
        MOV R1, RISE_FRAMES
        CALL ramp
        CALL ease_out
        IMUL R0, LOGO_RISE
        IDIV R0, 255
        MOV R1, LOGO_REST_Y
        ISUB R1, R0
        MOV R0, R6
        CALL draw_logo_scene
        MOV R0, R6
        CALL draw_no_cartridge_message
        WAIT
        JMP boot_frame

; fade_in_screen: R0 = frame. Sets VAR_FADE so that the picture comes up from black just after
; the reset. Changes R0, R1.
fade_in_screen:
        ISUB R0, 1
        MOV R1, SCREEN_IN_FRAMES
        CALL ramp
        MOV [VAR_FADE], R0
        RET

; Starts the cartridge as if on a console just reset: the launch comes at the start of a frame,
; before anything is drawn, so the cartridge also has the whole frame's pixel budget. The
; previous frame faded the screen to black.
launch_cartridge:
        ; A channel that is not stopped refuses a new sound, so stop them all (the chime has
        ; faded out by now).
        OUT SPU_Command, SPU_StopAllChannels
        CALL clear_regions
        CALL reset_gpu_state
        ; Zero the BIOS's variables and stack with one repeated SETS.
        MOV R11, WORK_AREA_SIZE
        MOV R12, 0
        MOV R13, WORK_AREA
        SETS
        MOV R0, 0
        MOV R1, 0
        MOV R2, 0
        MOV R3, 0
        MOV R4, 0
        MOV R5, 0
        MOV R6, 0
        MOV R7, 0
        MOV R8, 0
        MOV R9, 0
        MOV R10, 0
        MOV R11, 0
        MOV R12, 0
        MOV R13, 0
        MOV R14, STACK_TOP
        MOV R15, STACK_TOP
        JMP CARTRIDGE_START

; draw_logo_scene: R0 = frame, R1 = where the centre of the logo rests. Draws the whole start-up
; picture: background, light, the logo fading in with a halo, the line and "STANDARD BIOS".
; Changes R0-R5.
draw_logo_scene:
        PUSH R6
        PUSH R7
        PUSH R8
        MOV R6, R0                      ; frame
        MOV R7, R1                      ; centre of the logo
        OUT GPU_ClearColor, CLEAR_BLACK
        OUT GPU_Command, GPU_ClearScreen
        ; The background is drawn over black rather than cleared in colour, so that it fades
        ; with everything else.
        MOV R0, COLOR_NIGHT
        CALL set_solid_color
        MOV R1, 0
        MOV R2, 0
        MOV R3, SCREEN_WIDTH
        MOV R4, SCREEN_HEIGHT
        CALL fill_rect
        MOV R0, COLOR_SKY
        CALL set_solid_color
        MOV R0, REGION_FADE
        MOV R1, 0
        MOV R2, 0
        MOV R3, SCREEN_WIDTH
        MOV R4, SKY_HEIGHT
        CALL stretch_picture
        ; The logo fades in and slides up into place while a halo grows behind it.
        MOV R0, R6
        ISUB R0, 1
        MOV R1, LOGO_IN_FRAMES
        CALL ramp
        MOV R8, R0                      ; the logo's opacity
        OUT GPU_ActiveBlending, GPU_BlendingAdd
        MOV R0, COLOR_HALO
        MOV R1, R8
        CALL set_color
        MOV R0, REGION_GLOW
        MOV R1, SCREEN_CENTER_X
        MOV R2, R7
        MOV R3, HALO_SCALE
        MOV R4, HALO_SCALE
        CALL draw_picture_scaled
        OUT GPU_ActiveBlending, GPU_BlendingAlpha
        MOV R0, COLOR_WHITE
        MOV R1, R8
        CALL set_color
        MOV R0, R8
        CALL ease_out
        MOV R2, 255
        ISUB R2, R0
        IMUL R2, LOGO_SLIDE
        IDIV R2, 255
        IADD R2, R7                     ; still below its place until fully in
        MOV R0, REGION_LOGO
        MOV R1, SCREEN_CENTER_X
        CALL draw_picture
        ; A line opens out from the middle under the logo.
        MOV R0, R6
        ISUB R0, LINE_START
        MOV R1, LINE_FRAMES
        CALL ramp
        CALL ease_out
        IMUL R0, LINE_WIDTH
        IDIV R0, 255
        MOV R3, R0                      ; width
        MOV R1, R0
        IDIV R1, -2
        IADD R1, SCREEN_CENTER_X
        MOV R2, R7
        IADD R2, LINE_BELOW_LOGO
        MOV R0, COLOR_LINE
        CALL set_solid_color
        MOV R4, 2
        CALL fill_rect
        ; The name under it.
        MOV R0, R6
        ISUB R0, SUBTITLE_START
        MOV R1, SUBTITLE_FRAMES
        CALL ramp
        MOV R1, R0
        MOV R0, COLOR_SUBTITLE
        CALL set_color
        MOV R0, 1
        CALL set_text_size
        MOV R0, subtitle_text
        MOV R2, R7
        IADD R2, SUBTITLE_BELOW_LOGO
        CALL draw_text_centered
        POP R8
        POP R7
        POP R6
        RET

; draw_no_cartridge_message: R0 = frame. Draws the cartridge picture, bobbing gently, the
; message and the BIOS version, fading in from MESSAGE_START. Changes R0-R5.
draw_no_cartridge_message:
        PUSH R6
        PUSH R7
        MOV R6, R0                      ; frame
        ISUB R0, MESSAGE_START
        MOV R1, MESSAGE_FRAMES
        CALL ramp
        MOV R7, R0                      ; opacity
        MOV R0, R6                      ; the bob: BOB_HEIGHT x sin(frame x BOB_STEP)
        IMOD R0, BOB_PERIOD
        CIF R0
        FMUL R0, BOB_STEP
        SIN R0
        FMUL R0, BOB_HEIGHT
        ROUND R0
        CFI R0
        MOV R2, MESSAGE_ICON_Y
        IADD R2, R0
        MOV R0, COLOR_WHITE
        MOV R1, R7
        CALL set_color
        MOV R0, REGION_CARTRIDGE
        MOV R1, MESSAGE_ICON_X
        CALL draw_picture
        MOV R0, 2
        CALL set_text_size
        MOV R0, no_cartridge_text
        MOV R1, MESSAGE_TEXT_X
        MOV R2, MESSAGE_TITLE_Y
        CALL draw_text
        MOV R0, 1
        CALL set_text_size
        MOV R0, COLOR_HINT
        MOV R1, R7
        CALL set_color
        MOV R0, no_cartridge_hint
        MOV R1, MESSAGE_TEXT_X
        MOV R2, MESSAGE_HINT_Y
        CALL draw_text
        MOV R0, COLOR_VERSION
        MOV R1, R7
        CALL set_color
        MOV R0, version_text
        MOV R1, VERSION_X
        MOV R2, VERSION_Y
        CALL draw_text
        POP R7
        POP R6
        RET

subtitle_text:
        .string "STANDARD BIOS"
no_cartridge_text:
        .string "No cartridge inserted"
no_cartridge_hint:
        .string "Insert a cartridge and restart the console."
version_text:
        .string "BIOS 1.2"
