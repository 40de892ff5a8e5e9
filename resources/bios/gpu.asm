; ---- GPU helpers: regions, drawing state, colours, pictures and rectangles -----------------

; define_regions: defines the regions of the BIOS texture: a region for every character of the
; font, numbered by its code, so that drawing a character is selecting its code, and the
; pictures (REGION_*). A program may change BIOS regions, and the BIOS clears them before it
; starts a cartridge, so the error screen defines them again. Characters and the solid block
; are anchored at their top-left corner, the other pictures at their centre. Changes R0-R3.
define_regions:
        OUT GPU_SelectedTexture, -1
        MOV R2, picture_regions
define_regions_picture:
        MOV R3, [R2]                    ; region number, or -1 after the last
        MOV R0, R3
        ILT R0, 0
        JT R0, define_regions_font
        OUT GPU_SelectedRegion, R3
        LEA R0, [R2+1]
        CALL set_region
        IADD R2, 7
        JMP define_regions_picture
define_regions_font:
        MOV R3, GLYPH_FIRST
define_regions_glyph:
        OUT GPU_SelectedRegion, R3
        MOV R1, R3                      ; cells run in code order, GLYPHS_PER_ROW to a row
        ISUB R1, GLYPH_FIRST
        MOV R2, R1
        IMOD R1, GLYPHS_PER_ROW
        IMUL R1, GLYPH_WIDTH
        IADD R1, FONT_LEFT              ; R1 = left edge of the cell
        IDIV R2, GLYPHS_PER_ROW
        IMUL R2, GLYPH_HEIGHT
        IADD R2, FONT_TOP               ; R2 = top edge
        MOV [VAR_REGION_LEFT], R1
        MOV [VAR_REGION_TOP], R2
        MOV [VAR_REGION_HOTSPOT_X], R1
        MOV [VAR_REGION_HOTSPOT_Y], R2
        IADD R1, GLYPH_WIDTH
        ISUB R1, 1
        MOV [VAR_REGION_RIGHT], R1
        IADD R2, GLYPH_HEIGHT
        ISUB R2, 1
        MOV [VAR_REGION_BOTTOM], R2
        MOV R0, VAR_REGION_LEFT
        CALL set_region
        IADD R3, 1
        MOV R0, R3
        ILE R0, GLYPH_LAST
        JT R0, define_regions_glyph
        RET

; The pictures: region number, left, top, right, bottom, hotspot x, hotspot y.
picture_regions:
        .integer REGION_SOLID, SOLID_LEFT, SOLID_TOP, SOLID_RIGHT, SOLID_BOTTOM, SOLID_LEFT, SOLID_TOP
        .integer REGION_FADE, FADE_LEFT, FADE_TOP, FADE_RIGHT, FADE_BOTTOM, FADE_LEFT, FADE_TOP
        .integer REGION_LOGO, LOGO_LEFT, LOGO_TOP, LOGO_RIGHT, LOGO_BOTTOM, LOGO_CENTER_X, LOGO_CENTER_Y
        .integer REGION_GLOW, GLOW_LEFT, GLOW_TOP, GLOW_RIGHT, GLOW_BOTTOM, GLOW_CENTER_X, GLOW_CENTER_Y
        .integer REGION_CARTRIDGE, CARTRIDGE_LEFT, CARTRIDGE_TOP, CARTRIDGE_RIGHT, CARTRIDGE_BOTTOM
        .integer CARTRIDGE_CENTER_X, CARTRIDGE_CENTER_Y
        .integer REGION_WARNING, WARNING_LEFT, WARNING_TOP, WARNING_RIGHT, WARNING_BOTTOM
        .integer WARNING_CENTER_X, WARNING_CENTER_Y
        .integer -1

; An empty region, as a reset leaves every region.
empty_region:
        .integer 0, 0, 0, 0, 0, 0

; set_region: R0 = address of six words: left, top, right, bottom, hotspot x, hotspot y. Gives
; them to the selected region. Changes R1.
set_region:
        MOV R1, [R0]
        OUT GPU_RegionMinX, R1
        MOV R1, [R0+1]
        OUT GPU_RegionMinY, R1
        MOV R1, [R0+2]
        OUT GPU_RegionMaxX, R1
        MOV R1, [R0+3]
        OUT GPU_RegionMaxY, R1
        MOV R1, [R0+4]
        OUT GPU_RegionHotspotX, R1
        MOV R1, [R0+5]
        OUT GPU_RegionHotspotY, R1
        RET

; clear_regions: sets every region the BIOS defined back to zero, as a reset leaves it, and
; ends with region 0 selected. Changes R0-R2.
clear_regions:
        MOV R2, GLYPH_LAST
clear_regions_next:
        OUT GPU_SelectedRegion, R2
        MOV R0, empty_region
        CALL set_region
        ISUB R2, 1
        MOV R0, R2
        IGE R0, 0
        JT R0, clear_regions_next
        RET

; reset_gpu_state: puts every GPU register the BIOS writes back to its reset value.
reset_gpu_state:
        OUT GPU_SelectedTexture, -1
        OUT GPU_SelectedRegion, 0
        OUT GPU_ClearColor, CLEAR_BLACK
        OUT GPU_MultiplyColor, 0xFFFFFFFF
        OUT GPU_ActiveBlending, GPU_BlendingAlpha
        OUT GPU_DrawingPointX, 0
        OUT GPU_DrawingPointY, 0
        OUT GPU_DrawingScaleX, 1.0
        OUT GPU_DrawingScaleY, 1.0
        OUT GPU_DrawingAngle, 0.0
        RET

; set_color: R0 = colour 0x00BBGGRR, R1 = opacity 0-255. Tints what is drawn next, with the
; opacity scaled by VAR_FADE so that whole screens fade in and out. Changes R0.
set_color:
        PUSH R2
        MOV R2, [VAR_FADE]
        IMUL R2, R1
        IDIV R2, 255
        SHL R2, 24
        AND R0, 0x00FFFFFF
        OR R0, R2
        OUT GPU_MultiplyColor, R0
        POP R2
        RET

; set_solid_color: R0 = colour 0x00BBGGRR, fully opaque (before the fade). Changes R0.
set_solid_color:
        PUSH R1
        MOV R1, 255
        CALL set_color
        POP R1
        RET

; draw_picture: R0 = region, R1, R2 = where its hotspot goes. Changes R3, R4.
draw_picture:
        MOV R3, 1.0
        MOV R4, 1.0
; draw_picture_scaled: as draw_picture, with R3, R4 = horizontal and vertical scale (floats).
draw_picture_scaled:
        OUT GPU_SelectedRegion, R0
        OUT GPU_DrawingPointX, R1
        OUT GPU_DrawingPointY, R2
        OUT GPU_DrawingScaleX, R3
        OUT GPU_DrawingScaleY, R4
        OUT GPU_Command, GPU_DrawRegionZoomed
        RET

; stretch_picture: R0 = a region anchored at its top-left corner, R1, R2 = where that corner
; goes, R3, R4 = the width and height to stretch it to. Changes R0, R3-R5.
stretch_picture:
        OUT GPU_SelectedRegion, R0
        IN R0, GPU_RegionMaxX           ; the region's own width and height
        IN R5, GPU_RegionMinX
        ISUB R0, R5
        IADD R0, 1
        CIF R0
        CIF R3
        FDIV R3, R0
        IN R0, GPU_RegionMaxY
        IN R5, GPU_RegionMinY
        ISUB R0, R5
        IADD R0, 1
        CIF R0
        CIF R4
        FDIV R4, R0
        IN R0, GPU_SelectedRegion
        JMP draw_picture_scaled

; fill_rect: R1, R2 = top-left corner, R3, R4 = width and height; fills the rectangle in the
; current colour. Changes R0, R3-R5.
fill_rect:
        MOV R0, REGION_SOLID
        JMP stretch_picture

; ramp: R0 = frames since an animation started, R1 = its length in frames. Returns R0 = its
; progress, 0 before the start up to 255 at the end and after. Clamping first keeps the product
; small however long the console has been running.
ramp:
        IMAX R0, 0
        IMIN R0, R1
        IMUL R0, 255
        IDIV R0, R1
        RET

; ease_out: R0 = progress 0-255. Returns R0 = the same progress, fast at first and gently
; slowing to the end (255 - (255 - p)^2 / 255). Changes R1.
ease_out:
        MOV R1, 255
        ISUB R1, R0
        IMUL R1, R1
        IDIV R1, 255
        MOV R0, 255
        ISUB R0, R1
        RET
