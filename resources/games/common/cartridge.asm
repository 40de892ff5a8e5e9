; ---- Conventions shared by the demo cartridges ---------------------------------------------
; Each cartridge joins its own files (the first holds its entry point), these common files, the
; BIOS's text routines (resources/bios/text.asm) and, last, what the generator writes about the
; texture and the sounds: REGION_* and SOUND_* constants, GLYPH_WIDTH, GLYPH_HEIGHT and the
; region_table that define_regions reads.
;
; Subroutines take their arguments in R0-R4 and return results in R0. They may change R0-R5
; (each says which); R6-R13 belong to the caller.
;
; The cartridge's one texture is texture 0; each font character is the region numbered by its
; code, so that the text routines draw a character by selecting its code.

.define SCREEN_WIDTH            640
.define SCREEN_HEIGHT           360
.define SCREEN_CENTER_X         320
.define SCREEN_CENTER_Y         180

; The text routines keep their state in the top words of RAM, under the stack, as in the BIOS.
.define VAR_ADVANCE             0x3FFF01 ; pixels from one character to the next
.define VAR_TEXT_SCALE          0x3FFF02 ; float: the drawing scale of characters
.define VAR_NUMBER_TEXT         0x3FFF08 ; 12 words: a number as text, zero-terminated
.define VAR_NUMBER_END          0x3FFF13

; define_regions: selects texture 0 and defines every region of region_table in it; leaves text
; at normal size. Changes R0-R3.
define_regions:
        OUT GPU_SelectedTexture, 0
        MOV R2, region_table
define_regions_next:
        MOV R3, [R2]                    ; region number, or -1 after the last
        MOV R0, R3
        ILT R0, 0
        JT R0, define_regions_done
        OUT GPU_SelectedRegion, R3
        MOV R1, [R2+1]
        OUT GPU_RegionMinX, R1
        MOV R1, [R2+2]
        OUT GPU_RegionMinY, R1
        MOV R1, [R2+3]
        OUT GPU_RegionMaxX, R1
        MOV R1, [R2+4]
        OUT GPU_RegionMaxY, R1
        MOV R1, [R2+5]
        OUT GPU_RegionHotspotX, R1
        MOV R1, [R2+6]
        OUT GPU_RegionHotspotY, R1
        IADD R2, 7
        JMP define_regions_next
define_regions_done:
        MOV R0, 1
        JMP set_text_size

; draw_sprite: R0 = region, R1, R2 = where its hotspot goes, R3 = scale, R4 = angle (floats).
; Draws with the current colour and blending. Changes nothing.
draw_sprite:
        OUT GPU_SelectedRegion, R0
        OUT GPU_DrawingPointX, R1
        OUT GPU_DrawingPointY, R2
        OUT GPU_DrawingScaleX, R3
        OUT GPU_DrawingScaleY, R3
        OUT GPU_DrawingAngle, R4
        OUT GPU_Command, GPU_DrawRegionRotozoomed
        RET

; fill_rect: R0 = a region of solid white anchored at its top-left corner, R1, R2 = top-left
; corner, R3, R4 = width and height (integers). Fills the rectangle in the current colour.
; Changes R3-R5.
fill_rect:
        OUT GPU_SelectedRegion, R0
        OUT GPU_DrawingPointX, R1
        OUT GPU_DrawingPointY, R2
        CIF R3
        IN R5, GPU_RegionMaxX           ; scale = wanted size / the region's size
        IN R0, GPU_RegionMinX
        ISUB R5, R0
        IADD R5, 1
        CIF R5
        FDIV R3, R5
        OUT GPU_DrawingScaleX, R3
        CIF R4
        IN R5, GPU_RegionMaxY
        IN R0, GPU_RegionMinY
        ISUB R5, R0
        IADD R5, 1
        CIF R5
        FDIV R4, R5
        OUT GPU_DrawingScaleY, R4
        OUT GPU_Command, GPU_DrawRegionZoomed
        IN R0, GPU_SelectedRegion
        RET

; draw_number: R0 = a signed integer, R1, R2 = top-left corner. Returns R1 after the text.
; Changes R0, R3-R5.
draw_number:
        CALL format_decimal
        JMP draw_text

; draw_number_right: R0 = a signed integer, R1 = where its text ends on the right, R2 = its top.
; Changes R0, R1, R3-R5.
draw_number_right:
        CALL format_decimal
        MOV R3, R0
draw_number_right_measure:
        MOV R4, [R3]
        JF R4, draw_number_right_place
        IADD R3, 1
        ISUB R1, GLYPH_WIDTH
        JMP draw_number_right_measure
draw_number_right_place:
        JMP draw_text
