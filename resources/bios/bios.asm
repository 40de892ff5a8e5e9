; V32 standard BIOS: the first program every console runs.
;
; The CPU starts at 0x10000004 after each reset and jumps to 0x10000000 when a program fails
; (hardware error). The reset path (boot_screen.asm) plays the start-up chime, shows the logo
; and starts the cartridge, or says that there is none; the error path (error_screen.asm) shows
; what went wrong. gpu.asm and text.asm hold the drawing subroutines both use.
;
; The generator joins the files in that order (this one first, for the entry points) and puts
; the texture layout in front of them as constants: FONT_*, SOLID_*, FADE_*, LOGO_*, GLOW_*,
; CARTRIDGE_* and WARNING_* (each _LEFT, _TOP, _RIGHT, _BOTTOM, _WIDTH, _HEIGHT, _CENTER_X,
; _CENTER_Y) and GLYPH_WIDTH, GLYPH_HEIGHT, GLYPHS_PER_ROW, GLYPH_FIRST, GLYPH_LAST.
;
; Subroutines take their arguments in R0-R4 and return results in R0. They may change R0-R5
; (each says which); R6-R13 belong to the caller, and a routine that needs them saves them on
; the stack first.

        JMP error_handler               ; 0x10000000: hardware-error entry
        .integer 0, 0                   ; up to the reset entry
        JMP startup                     ; 0x10000004: reset entry

; ---- Memory ---------------------------------------------------------------------------------
; The BIOS keeps its variables in the top 256 words of RAM, under its stack, which grows down
; from the top and stays far shorter than the 240 words above the variables. The area is
; zeroed again before a cartridge starts, so that it finds RAM as a reset leaves it.
.define STACK_TOP               0x3FFFFF
.define WORK_AREA               0x3FFF00
.define WORK_AREA_SIZE          256
.define VAR_FADE                0x3FFF00 ; 0-255: the opacity of everything drawn (set_color)
.define VAR_ADVANCE             0x3FFF01 ; pixels from one character to the next
.define VAR_TEXT_SCALE          0x3FFF02 ; float: the drawing scale of characters
.define VAR_ERROR_CODE          0x3FFF03 ; R0-R3 as the failed program left them
.define VAR_ERROR_POINTER       0x3FFF04
.define VAR_ERROR_INSTRUCTION   0x3FFF05
.define VAR_ERROR_IMMEDIATE     0x3FFF06
.define VAR_NUMBER_TEXT         0x3FFF08 ; 12 words: a number as text, zero-terminated
.define VAR_NUMBER_END          0x3FFF13 ; the last of those words
.define VAR_REGION_LEFT         0x3FFF14 ; six words: a region being defined (set_region)
.define VAR_REGION_TOP          0x3FFF15
.define VAR_REGION_RIGHT        0x3FFF16
.define VAR_REGION_BOTTOM       0x3FFF17
.define VAR_REGION_HOTSPOT_X    0x3FFF18
.define VAR_REGION_HOTSPOT_Y    0x3FFF19

.define CARTRIDGE_START         0x20000000

; ---- Screen ---------------------------------------------------------------------------------
.define SCREEN_WIDTH            640
.define SCREEN_HEIGHT           360
.define SCREEN_CENTER_X         320

; ---- Regions of the BIOS texture -----------------------------------------------------------
; Each character of the font is the region numbered by its code (32-126); the pictures take
; numbers below 32.
.define REGION_SOLID            1
.define REGION_FADE             2
.define REGION_LOGO             3
.define REGION_GLOW             4
.define REGION_CARTRIDGE        5
.define REGION_WARNING          6

; ---- Colours --------------------------------------------------------------------------------
; Colour words read 0xAABBGGRR: alpha, blue, green, red. set_color takes the colour without its
; alpha (0x00BBGGRR) and an opacity apart; the screen clear takes a whole opaque colour.
.define CLEAR_BLACK             0xFF000000
.define COLOR_WHITE             0xFFFFFF
