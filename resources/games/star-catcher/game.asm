; Star Catcher: fly the ship left and right along the bottom of the sky, catch the falling
; stars and dodge the rocks. A star is worth 10 points and every second survived 1; a rock
; takes one of three hearts. The best score is kept on the memory card (word 0; a card of
; zeros has none yet) when a card is present.
;
; Controls: Start begins a game, and after a game over returns to the title; Left and Right
; fly the ship, and A held with them flies it faster.

.define STATE_TITLE             0
.define STATE_PLAY              1
.define STATE_OVER              2

.define CARD_HIGH_SCORE         0x30000000

.define VAR_STATE               0x1000
.define VAR_STATE_FRAMES        0x1001  ; frames since the state began
.define VAR_SCORE               0x1002
.define VAR_HIGH_SCORE          0x1003
.define VAR_LIVES               0x1004
.define VAR_SHIP_X              0x1005
.define VAR_NEW_RECORD          0x1006  ; 1 when the game just ended beat the high score
.define VAR_FLASH               0x1007  ; frames left of the red flash after a hit

.define COLOR_NIGHT             0xFF200A0A ; #0A0A20
.define COLOR_SKY               0xFF7A3A2A ; #2A3A7A
.define COLOR_WHITE             0xFFFFFFFF
.define COLOR_GOLD              0xFF50D0FF ; #FFD050
.define COLOR_SOFT              0xFFD8C0B0 ; #B0C0D8

start:
        CALL define_regions
        OUT INPUT_SelectedGamepad, 0
        ; Different games every time: the falling pattern starts from the date and time.
        IN R0, TIMER_CurrentTime
        IN R1, TIMER_CurrentDate
        IMUL R1, 86400
        IADD R0, R1
        OUT RNG_CurrentValue, R0
        CALL read_high_score
        MOV R0, 0
        MOV R1, SOUND_TUNE
        MOV R2, 0.7
        CALL play_loop
        MOV R0, STATE_TITLE
        CALL enter_state
frame:
        MOV R0, [VAR_STATE_FRAMES]
        IADD R0, 1
        MOV [VAR_STATE_FRAMES], R0
        CALL draw_sky
        MOV R0, [VAR_STATE]
        IEQ R0, STATE_PLAY
        JT R0, frame_play
        MOV R0, [VAR_STATE]
        IEQ R0, STATE_OVER
        JT R0, frame_over
        CALL title_frame
        JMP frame_end
frame_play:
        CALL play_frame
        JMP frame_end
frame_over:
        CALL over_frame
frame_end:
        WAIT
        JMP frame

; enter_state: R0 = the new state; its frames count from 0.
enter_state:
        MOV [VAR_STATE], R0
        MOV R0, 0
        MOV [VAR_STATE_FRAMES], R0
        RET

; start_pressed: returns R0 = 1 in the frame in which Start went down.
start_pressed:
        IN R0, INPUT_ButtonStart
        IEQ R0, 1
        RET

; read_high_score: the best score from the memory card, 0 without a card. Changes R0.
read_high_score:
        MOV R0, 0
        MOV [VAR_HIGH_SCORE], R0
        IN R0, CARD_Connected
        JF R0, read_high_score_done
        MOV R0, [CARD_HIGH_SCORE]
        IMAX R0, 0                      ; a damaged card cannot give a negative best
        MOV [VAR_HIGH_SCORE], R0
read_high_score_done:
        RET

; title_frame: the name, the best score so far and a blinking "Press Start".
title_frame:
        CALL draw_title_ship
        MOV R0, 2
        CALL set_text_size
        OUT GPU_MultiplyColor, 0x80000000
        MOV R0, title_text
        MOV R2, 92
        CALL draw_text_centered
        OUT GPU_MultiplyColor, COLOR_GOLD
        MOV R0, title_text
        MOV R2, 88
        CALL draw_text_centered
        MOV R0, 1
        CALL set_text_size
        OUT GPU_MultiplyColor, COLOR_SOFT
        MOV R0, help_text
        MOV R2, 150
        CALL draw_text_centered
        CALL draw_high_score
        MOV R0, [VAR_STATE_FRAMES]
        IMOD R0, 60
        ILT R0, 40
        JF R0, title_frame_input
        OUT GPU_MultiplyColor, COLOR_WHITE
        MOV R0, press_start_text
        MOV R2, 250
        CALL draw_text_centered
title_frame_input:
        CALL start_pressed
        JF R0, title_frame_done
        JMP start_game
title_frame_done:
        RET

; draw_high_score: "HIGH SCORE n" centred near the bottom.
draw_high_score:
        OUT GPU_MultiplyColor, COLOR_GOLD
        MOV R0, high_score_text
        MOV R1, 256
        MOV R2, 310
        CALL draw_text
        MOV R0, [VAR_HIGH_SCORE]
        JMP draw_number

; draw_title_ship: the ship bobbing under the title, with its engine glowing.
draw_title_ship:
        IN R3, TIMER_FrameCounter
        CIF R3
        FMUL R3, 0.05
        SIN R3
        FMUL R3, 6.0
        CFI R3
        IADD R3, 200
        OUT GPU_ActiveBlending, GPU_BlendingAdd
        OUT GPU_MultiplyColor, 0x6040B0FF
        MOV R0, REGION_GLOW
        MOV R1, SCREEN_CENTER_X
        LEA R2, [R3+20]
        MOV R3, 0.8
        MOV R4, 0.0
        CALL draw_sprite
        OUT GPU_ActiveBlending, GPU_BlendingAlpha
        OUT GPU_MultiplyColor, COLOR_WHITE
        ISUB R2, 20
        MOV R0, REGION_SHIP
        MOV R3, 1.0
        JMP draw_sprite

; over_frame: the falling stops; the score, and a cheer when it beat the best.
over_frame:
        CALL draw_falling
        CALL draw_ship
        MOV R0, 2
        CALL set_text_size
        OUT GPU_MultiplyColor, COLOR_WHITE
        MOV R0, game_over_text
        MOV R2, 110
        CALL draw_text_centered
        MOV R0, 1
        CALL set_text_size
        OUT GPU_MultiplyColor, COLOR_SOFT
        MOV R0, score_text
        MOV R1, 272
        MOV R2, 170
        CALL draw_text
        MOV R0, [VAR_SCORE]
        CALL draw_number
        MOV R0, [VAR_NEW_RECORD]
        JF R0, over_frame_input
        OUT GPU_MultiplyColor, COLOR_GOLD
        MOV R0, new_record_text
        MOV R2, 200
        CALL draw_text_centered
over_frame_input:
        ; A moment's pause, so that a button still held from play does not skip the screen.
        MOV R0, [VAR_STATE_FRAMES]
        IGT R0, 60
        JF R0, over_frame_done
        OUT GPU_MultiplyColor, COLOR_WHITE
        MOV R0, press_start_text
        MOV R2, 250
        CALL draw_text_centered
        CALL start_pressed
        JF R0, over_frame_done
        MOV R0, STATE_TITLE
        JMP enter_state
over_frame_done:
        RET

; end_game: the game is over; a beaten best goes to the memory card.
end_game:
        MOV R0, 5
        MOV R1, SOUND_GAME_OVER
        MOV R2, 1.0
        CALL play_sound
        MOV R0, 0
        MOV [VAR_NEW_RECORD], R0
        MOV R0, [VAR_SCORE]
        MOV R1, [VAR_HIGH_SCORE]
        IGT R0, R1
        JF R0, end_game_state
        MOV R0, 1
        MOV [VAR_NEW_RECORD], R0
        MOV R0, [VAR_SCORE]
        MOV [VAR_HIGH_SCORE], R0
        IN R1, CARD_Connected
        JF R1, end_game_state
        MOV [CARD_HIGH_SCORE], R0
end_game_state:
        MOV R0, STATE_OVER
        JMP enter_state

; draw_sky: night with a blue glow from above and slowly drifting twinkles.
draw_sky:
        OUT GPU_ClearColor, COLOR_NIGHT
        OUT GPU_Command, GPU_ClearScreen
        OUT GPU_MultiplyColor, COLOR_SKY
        MOV R0, REGION_SKY
        MOV R1, 0
        MOV R2, 0
        MOV R3, SCREEN_WIDTH
        MOV R4, SCREEN_HEIGHT
        CALL fill_rect
        MOV R5, 0
        OUT GPU_SelectedRegion, REGION_TWINKLE
draw_sky_star:
        MOV R0, [R5+sky_stars]          ; x, y pairs; the stars sink one pixel every 4 frames
        OUT GPU_DrawingPointX, R0
        IN R0, TIMER_FrameCounter
        IDIV R0, 4
        LEA R1, [R5+sky_stars]
        MOV R1, [R1+1]
        IADD R0, R1
        IMOD R0, SCREEN_HEIGHT
        OUT GPU_DrawingPointY, R0
        MOV R0, R5                      ; each twinkles at its own pace
        IN R1, TIMER_FrameCounter
        IADD R0, R1
        IMOD R0, 96
        ISUB R0, 48
        IABS R0
        IMUL R0, 4
        IADD R0, 60
        SHL R0, 24
        OR R0, 0xFFFFFF
        OUT GPU_MultiplyColor, R0
        OUT GPU_Command, GPU_DrawRegion
        IADD R5, 2
        MOV R0, R5
        ILT R0, 48
        JT R0, draw_sky_star
        RET

sky_stars:
        .integer 31, 20, 97, 160, 150, 80, 201, 300, 260, 40, 310, 210, 377, 120, 420, 330
        .integer 468, 60, 530, 250, 590, 140, 620, 20, 60, 250, 120, 330, 180, 190, 240, 110
        .integer 350, 10, 400, 240, 450, 170, 505, 100, 560, 310, 610, 230, 10, 130, 290, 280

title_text:             .string "STAR CATCHER"
help_text:              .string "Catch the stars, dodge the rocks. Left and Right fly, A is faster."
press_start_text:       .string "Press Start"
high_score_text:        .string "HIGH SCORE "
score_text:             .string "SCORE "
game_over_text:         .string "GAME OVER"
new_record_text:        .string "New high score!"
