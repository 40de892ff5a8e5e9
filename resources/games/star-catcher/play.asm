; ---- Play: the ship, the falling stars and rocks, hits and the score -----------------------

.define OBJECT_COUNT            16
.define OBJECT_SIZE             5       ; words: kind, x, y, speed (floats), angle (float)
.define OBJECTS                 0x1100
.define KIND_NONE               0
.define KIND_STAR               1
.define KIND_ROCK               2
.define SHIP_Y                  328
.define SHIP_SPEED              4
.define SHIP_FAST_SPEED         8
.define SHIP_MIN_X              32
.define SHIP_MAX_X              608
.define CATCH_REACH             30      ; how far from the ship's centre an object is caught
.define STAR_POINTS             10
.define LIVES                   3

; start_game: a fresh game: three hearts, no score, an empty sky, the ship in the middle.
start_game:
        MOV R0, 0
        MOV [VAR_SCORE], R0
        MOV [VAR_FLASH], R0
        MOV R0, LIVES
        MOV [VAR_LIVES], R0
        MOV R0, SCREEN_CENTER_X
        MOV [VAR_SHIP_X], R0
        MOV R1, OBJECTS
        MOV R2, OBJECT_COUNT
        MOV R0, KIND_NONE
start_game_clear:
        MOV [R1], R0
        IADD R1, OBJECT_SIZE
        ISUB R2, 1
        JT R2, start_game_clear
        MOV R0, 5
        MOV R1, SOUND_START
        MOV R2, 1.0
        CALL play_sound
        MOV R0, STATE_PLAY
        JMP enter_state

; play_frame: one frame of play.
play_frame:
        CALL move_ship
        CALL maybe_spawn
        CALL move_falling
        ; A point for every second survived.
        MOV R0, [VAR_STATE_FRAMES]
        IMOD R0, 60
        JT R0, play_frame_draw
        MOV R0, [VAR_SCORE]
        IADD R0, 1
        MOV [VAR_SCORE], R0
play_frame_draw:
        CALL draw_falling
        CALL draw_ship
        CALL draw_status
        MOV R0, [VAR_LIVES]
        JT R0, play_frame_done
        JMP end_game
play_frame_done:
        RET

; move_ship: Left and Right fly, A held flies faster; the ship stays on the screen.
move_ship:
        MOV R1, SHIP_SPEED
        IN R0, INPUT_ButtonA
        IGT R0, 0
        JF R0, move_ship_direction
        MOV R1, SHIP_FAST_SPEED
move_ship_direction:
        MOV R2, [VAR_SHIP_X]
        IN R0, INPUT_Left
        IGT R0, 0
        JF R0, move_ship_right
        ISUB R2, R1
move_ship_right:
        IN R0, INPUT_Right
        IGT R0, 0
        JF R0, move_ship_keep
        IADD R2, R1
move_ship_keep:
        IMAX R2, SHIP_MIN_X
        IMIN R2, SHIP_MAX_X
        MOV [VAR_SHIP_X], R2
        RET

; maybe_spawn: now and then a star or a rock starts falling from a random place above the
; screen; they come more often and faster as the score grows. Changes R0-R5.
maybe_spawn:
        MOV R1, [VAR_SCORE]             ; R1 = frames between objects, 40 down to 14
        IDIV R1, 8
        ISGN R1
        IADD R1, 40
        IMAX R1, 14
        MOV R0, [VAR_STATE_FRAMES]
        IMOD R0, R1
        JT R0, maybe_spawn_done
        MOV R5, OBJECTS                 ; the first free slot
        MOV R4, OBJECT_COUNT
maybe_spawn_find:
        MOV R0, [R5]
        JF R0, maybe_spawn_fill
        IADD R5, OBJECT_SIZE
        ISUB R4, 1
        JT R4, maybe_spawn_find
        RET
maybe_spawn_fill:
        MOV R0, KIND_STAR               ; one in three is a rock
        IN R1, RNG_CurrentValue
        IMOD R1, 3
        JT R1, maybe_spawn_kind
        MOV R0, KIND_ROCK
maybe_spawn_kind:
        MOV [R5], R0
        IN R1, RNG_CurrentValue
        IMOD R1, 560
        IADD R1, 40
        CIF R1
        MOV [R5+1], R1
        MOV R1, -20.0
        MOV [R5+2], R1
        IN R1, RNG_CurrentValue         ; speed: 1.5 to 2.5 pixels a frame, more with the score
        IMOD R1, 100
        CIF R1
        FMUL R1, 0.01
        FADD R1, 1.5
        MOV R2, [VAR_SCORE]
        IMIN R2, 300
        CIF R2
        FMUL R2, 0.01
        FADD R1, R2
        MOV [R5+3], R1
        MOV R1, 0.0
        MOV [R5+4], R1
maybe_spawn_done:
        RET

; move_falling: everything falls and turns; what reaches the ship is caught (a star scores, a
; rock takes a heart), what passes the bottom is gone. Uses R6, R7.
move_falling:
        PUSH R6
        PUSH R7
        MOV R6, OBJECTS
        MOV R7, OBJECT_COUNT
move_falling_next:
        MOV R0, [R6]
        JF R0, move_falling_skip
        MOV R1, [R6+2]
        MOV R2, [R6+3]
        FADD R1, R2
        MOV [R6+2], R1
        MOV R2, [R6+4]
        FADD R2, 0.04
        MOV [R6+4], R2
        CFI R1
        MOV R2, R1
        IGT R2, SCREEN_HEIGHT
        JF R2, move_falling_reach
        MOV R0, KIND_NONE
        MOV [R6], R0
        JMP move_falling_skip
move_falling_reach:
        ISUB R1, SHIP_Y                 ; caught when level with the ship and close enough
        IABS R1
        ILT R1, 16
        JF R1, move_falling_skip
        MOV R1, [R6+1]
        CFI R1
        MOV R2, [VAR_SHIP_X]
        ISUB R1, R2
        IABS R1
        ILT R1, CATCH_REACH
        JF R1, move_falling_skip
        CALL catch_object
move_falling_skip:
        IADD R6, OBJECT_SIZE
        ISUB R7, 1
        JT R7, move_falling_next
        POP R7
        POP R6
        RET

; catch_object: R6 = an object the ship touched. Changes R0-R3.
catch_object:
        MOV R0, [R6]
        MOV R1, KIND_NONE
        MOV [R6], R1
        IEQ R0, KIND_STAR
        JF R0, catch_object_rock
        MOV R0, [VAR_SCORE]
        IADD R0, STAR_POINTS
        MOV [VAR_SCORE], R0
        ; The chime climbs with every ten stars' worth of score, back down after a while.
        IDIV R0, 10
        IMOD R0, 8
        CIF R0
        FMUL R0, 0.07
        FADD R0, 1.0
        MOV R3, R0
        MOV R0, 4
        MOV R1, SOUND_CATCH
        MOV R2, 1.0
        JMP play_sound_pitched
catch_object_rock:
        MOV R0, [VAR_LIVES]
        ISUB R0, 1
        MOV [VAR_LIVES], R0
        MOV R0, 20
        MOV [VAR_FLASH], R0
        MOV R0, 5
        MOV R1, SOUND_HIT
        MOV R2, 1.0
        JMP play_sound

; draw_falling: stars with a golden glow, spinning; rocks tumbling. Uses R6, R7.
draw_falling:
        PUSH R6
        PUSH R7
        MOV R6, OBJECTS
        MOV R7, OBJECT_COUNT
draw_falling_next:
        MOV R0, [R6]
        JF R0, draw_falling_skip
        MOV R1, [R6+1]
        CFI R1
        MOV R2, [R6+2]
        CFI R2
        MOV R4, [R6+4]
        IEQ R0, KIND_STAR
        JF R0, draw_falling_rock
        OUT GPU_ActiveBlending, GPU_BlendingAdd
        OUT GPU_MultiplyColor, 0x5040C0FF
        MOV R0, REGION_GLOW
        MOV R3, 0.9
        CALL draw_sprite
        OUT GPU_ActiveBlending, GPU_BlendingAlpha
        OUT GPU_MultiplyColor, COLOR_WHITE
        MOV R0, REGION_STAR
        MOV R3, 1.0
        CALL draw_sprite
        JMP draw_falling_skip
draw_falling_rock:
        OUT GPU_MultiplyColor, COLOR_WHITE
        MOV R0, REGION_ROCK
        MOV R3, 1.0
        FMUL R4, -1.5
        CALL draw_sprite
draw_falling_skip:
        IADD R6, OBJECT_SIZE
        ISUB R7, 1
        JT R7, draw_falling_next
        POP R7
        POP R6
        RET

; draw_ship: the ship with its engine's glow; red for a moment after a hit.
draw_ship:
        OUT GPU_ActiveBlending, GPU_BlendingAdd
        OUT GPU_MultiplyColor, 0x7040A0FF
        MOV R0, REGION_GLOW
        MOV R1, [VAR_SHIP_X]
        MOV R2, SHIP_Y
        IADD R2, 20
        MOV R3, 0.6
        MOV R4, 0.0
        CALL draw_sprite
        OUT GPU_ActiveBlending, GPU_BlendingAlpha
        MOV R0, COLOR_WHITE
        MOV R5, [VAR_FLASH]
        JF R5, draw_ship_colour
        ISUB R5, 1
        MOV [VAR_FLASH], R5
        MOV R0, 0xFF6060FF
draw_ship_colour:
        OUT GPU_MultiplyColor, R0
        MOV R0, REGION_SHIP
        MOV R2, SHIP_Y
        JMP draw_sprite

; draw_status: the score on the left, the best on the right, the hearts left in the middle.
draw_status:
        OUT GPU_MultiplyColor, COLOR_WHITE
        MOV R0, score_text
        MOV R1, 12
        MOV R2, 8
        CALL draw_text
        MOV R0, [VAR_SCORE]
        CALL draw_number
        OUT GPU_MultiplyColor, COLOR_GOLD
        MOV R0, [VAR_HIGH_SCORE]
        MOV R1, 628
        MOV R2, 8
        CALL draw_number_right
        OUT GPU_MultiplyColor, COLOR_WHITE
        MOV R5, [VAR_LIVES]
        MOV R1, 300
draw_status_heart:
        JF R5, draw_status_done
        OUT GPU_SelectedRegion, REGION_HEART
        OUT GPU_DrawingPointX, R1
        OUT GPU_DrawingPointY, 16
        OUT GPU_Command, GPU_DrawRegion
        IADD R1, 20
        ISUB R5, 1
        JMP draw_status_heart
draw_status_done:
        RET
