; ---- The flower of light, its ring of stars, the sparks and the finishing touches ----------

.define STAR_COUNT              8
.define RING_RADIUS_X           150.0
.define RING_RADIUS_Y           70.0
.define SPARK_COUNT             64
.define SPARK_SIZE              6       ; words: x, y, dx, dy (floats), age, colour
.define SPARK_LIFE              80      ; frames
.define SPARKS                  0x2000
.define VAR_NEXT_SPARK          0x1010
.define HALF_PI                 1.5707964

; draw_centrepiece: the flower's shadow on the hills, its halo, the ring of stars and the
; flower itself, spinning and swelling with the beat. Uses R6, R7.
draw_centrepiece:
        PUSH R6
        PUSH R7
        MOV R6, [VAR_PULSE]
        ; The shadow takes light away from the hills below.
        OUT GPU_ActiveBlending, GPU_BlendingSubtract
        OUT GPU_MultiplyColor, COLOR_SHADOW
        OUT GPU_SelectedRegion, REGION_GLOW
        OUT GPU_DrawingPointX, CENTER_X
        OUT GPU_DrawingPointY, 318
        MOV R0, R6
        FMUL R0, 0.6
        FADD R0, 3.2
        OUT GPU_DrawingScaleX, R0
        OUT GPU_DrawingScaleY, 0.5
        OUT GPU_Command, GPU_DrawRegionZoomed
        ; The halo adds the bar's colour to the sky, brighter on the beat.
        OUT GPU_ActiveBlending, GPU_BlendingAdd
        MOV R0, R6
        FMUL R0, 96.0
        FADD R0, 64.0
        CALL bar_colour_with_alpha
        MOV R0, REGION_GLOW
        MOV R1, CENTER_X
        MOV R2, CENTER_Y
        MOV R3, R6
        FADD R3, 3.5
        MOV R4, 0.0
        CALL draw_sprite
        OUT GPU_ActiveBlending, GPU_BlendingAlpha
        CALL draw_star_ring
        ; The flower: turning slowly backwards, a little larger on each beat.
        MOV R0, 255.0
        CALL bar_colour_with_alpha
        IN R4, TIMER_FrameCounter
        CIF R4
        FMUL R4, -0.012
        MOV R3, R6
        FMUL R3, 0.25
        FADD R3, 1.0
        MOV R0, REGION_FLOWER
        MOV R1, CENTER_X
        MOV R2, CENTER_Y
        CALL draw_sprite
        POP R7
        POP R6
        RET

; bar_colour_with_alpha: R0 = opacity 0-255 (float). Sets the bar's colour with that opacity as
; the multiply colour. Changes R0, R1.
bar_colour_with_alpha:
        CFI R0
        SHL R0, 24
        MOV R1, [VAR_BAR_COLOUR]
        OR R0, R1
        OUT GPU_MultiplyColor, R0
        RET

; draw_star_ring: eight stars on an ellipse round the flower, the ring turning one way and each
; star spinning on its own, each with a little light of its colour. Uses R6, R7.
draw_star_ring:
        PUSH R6
        PUSH R7
        MOV R6, 0
draw_star_ring_next:
        MOV R7, R6                      ; R7 = the star's angle on the ring
        CIF R7
        FMUL R7, 0.7853982
        IN R0, TIMER_FrameCounter
        CIF R0
        FMUL R0, 0.01
        FADD R7, R0
        MOV R1, R7                      ; x = centre + cos(angle) * radius
        FADD R1, HALF_PI
        SIN R1
        FMUL R1, RING_RADIUS_X
        FADD R1, CENTER_X_FLOAT
        CFI R1
        MOV R2, R7
        SIN R2
        FMUL R2, RING_RADIUS_Y
        FADD R2, CENTER_Y_FLOAT
        CFI R2
        MOV R0, R6
        IMOD R0, 4
        MOV R0, [R0+palette]
        OR R0, 0x50000000
        OUT GPU_MultiplyColor, R0
        OUT GPU_ActiveBlending, GPU_BlendingAdd
        MOV R0, REGION_GLOW
        MOV R3, 1.2
        MOV R4, 0.0
        CALL draw_sprite
        OUT GPU_ActiveBlending, GPU_BlendingAlpha
        OUT GPU_MultiplyColor, 0xFFFFFFFF
        OUT GPU_SelectedRegion, REGION_STAR
        OUT GPU_DrawingPointX, R1
        OUT GPU_DrawingPointY, R2
        MOV R4, R7
        FMUL R4, 3.0
        OUT GPU_DrawingAngle, R4
        OUT GPU_Command, GPU_DrawRegionRotated
        IADD R6, 1
        MOV R0, R6
        ILT R0, STAR_COUNT
        JT R0, draw_star_ring_next
        POP R7
        POP R6
        RET

; spawn_sparks: R0 = how many. Each flies out of the flower in a random direction at a random
; speed, a little upwards, in one of the palette's colours; the oldest sparks make way.
; Changes R0-R5.
spawn_sparks:
        MOV R4, R0
spawn_sparks_next:
        MOV R5, [VAR_NEXT_SPARK]
        IADD R5, 1
        IMOD R5, SPARK_COUNT
        MOV [VAR_NEXT_SPARK], R5
        IMUL R5, SPARK_SIZE
        IADD R5, SPARKS
        MOV R0, CENTER_X_FLOAT
        MOV [R5], R0
        MOV R0, CENTER_Y_FLOAT
        MOV [R5+1], R0
        IN R1, RNG_CurrentValue         ; R1 = direction, 0 to 2 pi
        IMOD R1, 628
        CIF R1
        FMUL R1, 0.01
        IN R2, RNG_CurrentValue         ; R2 = speed, 1 to 4 pixels a frame
        IMOD R2, 100
        CIF R2
        FMUL R2, 0.03
        FADD R2, 1.0
        MOV R3, R1
        FADD R3, HALF_PI
        SIN R3
        FMUL R3, R2
        MOV [R5+2], R3
        MOV R3, R1
        SIN R3
        FMUL R3, R2
        FSUB R3, 1.5
        MOV [R5+3], R3
        MOV R0, 1
        MOV [R5+4], R0
        IN R1, RNG_CurrentValue
        IMOD R1, 4
        MOV R1, [R1+palette]
        MOV [R5+5], R1
        ISUB R4, 1
        JT R4, spawn_sparks_next
        RET

; draw_sparks: moves every live spark (gravity pulls it down) and draws it as added light that
; fades as it ages. Uses R6, R7.
draw_sparks:
        PUSH R6
        PUSH R7
        OUT GPU_ActiveBlending, GPU_BlendingAdd
        OUT GPU_SelectedRegion, REGION_GLOW
        OUT GPU_DrawingScaleX, 0.35
        OUT GPU_DrawingScaleY, 0.35
        MOV R6, SPARKS
        MOV R7, SPARK_COUNT
draw_sparks_next:
        MOV R0, [R6+4]                  ; age, 0 for a spark that is out
        JF R0, draw_sparks_skip
        IADD R0, 1
        MOV R1, R0
        IGT R1, SPARK_LIFE
        JF R1, draw_sparks_live
        MOV R0, 0
draw_sparks_live:
        MOV [R6+4], R0
        JF R0, draw_sparks_skip
        MOV R1, SPARK_LIFE              ; opacity falls from 255 to 0 over the spark's life
        ISUB R1, R0
        IMUL R1, 255
        IDIV R1, SPARK_LIFE
        SHL R1, 24
        MOV R2, [R6+5]
        OR R1, R2
        OUT GPU_MultiplyColor, R1
        MOV R3, [R6+3]                  ; fall a little faster every frame
        FADD R3, 0.05
        MOV [R6+3], R3
        MOV R1, [R6]
        MOV R2, [R6+2]
        FADD R1, R2
        MOV [R6], R1
        MOV R2, [R6+1]
        FADD R2, R3
        MOV [R6+1], R2
        CFI R1
        CFI R2
        OUT GPU_DrawingPointX, R1
        OUT GPU_DrawingPointY, R2
        OUT GPU_Command, GPU_DrawRegionZoomed
draw_sparks_skip:
        IADD R6, SPARK_SIZE
        ISUB R7, 1
        JT R7, draw_sparks_next
        OUT GPU_ActiveBlending, GPU_BlendingAlpha
        POP R7
        POP R6
        RET

; draw_vignette: darkens the edges of the picture by taking light away.
draw_vignette:
        OUT GPU_ActiveBlending, GPU_BlendingSubtract
        OUT GPU_MultiplyColor, COLOR_VIGNETTE
        MOV R0, REGION_VIGNETTE
        MOV R1, 0
        MOV R2, 0
        MOV R3, SCREEN_WIDTH
        MOV R4, SCREEN_HEIGHT
        CALL fill_rect
        OUT GPU_ActiveBlending, GPU_BlendingAlpha
        RET

; draw_captions: the title over its shadow, and the voices at the bottom.
draw_captions:
        OUT GPU_MultiplyColor, 0x80000000
        MOV R0, title_text
        MOV R2, 18
        CALL draw_text_centered
        OUT GPU_MultiplyColor, COLOR_TITLE
        MOV R0, title_text
        MOV R2, 16
        CALL draw_text_centered
        OUT GPU_MultiplyColor, COLOR_CAPTION
        MOV R0, caption_text
        MOV R2, 336
        JMP draw_text_centered

; The colours of the four bars: pink, cyan, gold, violet.
palette:
        .integer 0x00D97AFF, 0x00FFE07A, 0x006ED3FF, 0x00FF7B9D
; The bell's pitch on each beat of a bar: A, C, E and A an octave up.
bell_pitches:
        .float 1.0, 1.1892071, 1.4983071, 2.0

title_text:     .string "NIGHT GARDEN"
caption_text:   .string "bass  *  lead  *  arpeggio  *  drums"
