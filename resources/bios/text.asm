; ---- Text: strings in the BIOS font, and numbers as text -----------------------------------
; Strings are written with .string: one character a word, then a zero word.

; set_text_size: R0 = 1 for normal characters (8 x 16 pixels) or 2 for large ones.
; Changes R0, R1.
set_text_size:
        MOV R1, R0
        IMUL R1, GLYPH_WIDTH
        MOV [VAR_ADVANCE], R1
        CIF R0
        MOV [VAR_TEXT_SCALE], R0
        RET

; draw_text: R0 = a string, R1, R2 = top-left corner, in the current colour and text size.
; Returns R1 just after the text, so that more can follow on the line. Changes R0, R3, R4.
draw_text:
        MOV R3, [VAR_TEXT_SCALE]
        OUT GPU_DrawingScaleX, R3
        OUT GPU_DrawingScaleY, R3
        OUT GPU_DrawingPointY, R2
        MOV R4, [VAR_ADVANCE]
draw_text_next:
        MOV R3, [R0]
        JF R3, draw_text_end
        OUT GPU_SelectedRegion, R3      ; the character's region is its code
        OUT GPU_DrawingPointX, R1
        OUT GPU_Command, GPU_DrawRegionZoomed
        IADD R1, R4
        IADD R0, 1
        JMP draw_text_next
draw_text_end:
        RET

; draw_text_centered: R0 = a string, R2 = its top, centred across the screen.
; Changes R0, R1, R3, R4.
draw_text_centered:
        MOV R1, R0
draw_text_centered_measure:
        MOV R3, [R1]
        JF R3, draw_text_centered_place
        IADD R1, 1
        JMP draw_text_centered_measure
draw_text_centered_place:
        ISUB R1, R0                     ; characters
        MOV R3, [VAR_ADVANCE]
        IMUL R1, R3                     ; width in pixels
        IDIV R1, -2
        IADD R1, SCREEN_CENTER_X
        JMP draw_text

; format_hex: R0 = a word. Returns R0 = it as text: eight hexadecimal digits.
; Changes R3-R5.
format_hex:
        MOV R3, VAR_NUMBER_TEXT
        MOV R4, 8
format_hex_digit:
        MOV R5, R0                      ; the top four bits are the next digit
        SHL R5, -28
        MOV R5, [R5+hex_digits]
        MOV [R3], R5
        IADD R3, 1
        SHL R0, 4
        ISUB R4, 1
        JT R4, format_hex_digit
        MOV [R3], R4                    ; R4 is 0: the terminator
        MOV R0, VAR_NUMBER_TEXT
        RET

hex_digits:
        .string "0123456789ABCDEF"

; format_decimal: R0 = a signed integer. Returns R0 = it as text in decimal.
; Changes R3-R5.
; The digits come from the negative of the number, because every integer has a negative
; (-2147483648 has no positive twin); they are written from the end of the buffer backwards.
format_decimal:
        MOV R3, VAR_NUMBER_END
        MOV R4, 0
        MOV [R3], R4                    ; the terminator
        MOV R4, R0
        ILT R4, 0                       ; R4 = 1 for a negative number
        JT R4, format_decimal_digit
        ISGN R0
format_decimal_digit:
        MOV R5, R0
        IMOD R5, 10                     ; 0 to -9
        ISGN R5
        IADD R5, 48                     ; '0'
        ISUB R3, 1
        MOV [R3], R5
        IDIV R0, 10
        JT R0, format_decimal_digit
        JF R4, format_decimal_done
        ISUB R3, 1
        MOV R5, 45                      ; '-'
        MOV [R3], R5
format_decimal_done:
        MOV R0, R3
        RET
