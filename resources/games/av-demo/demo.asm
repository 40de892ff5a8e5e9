; Night Garden, the audio-visual demo: a moonlit landscape with drifting clouds and rolling
; hills, a flower of light that spins and swells on every beat inside a ring of turning stars,
; a fountain of glowing sparks, and a four-voice tune (bass, lead, arpeggio, drums) that loops
; forever. Every picture is white in the texture and coloured by the multiply colour; the sparks
; and halos add light, the shadow and the vignette take it away.

.define BEAT_FRAMES             30      ; 120 beats a minute
.define BAR_BEATS               4
.define CENTER_X                320
.define CENTER_Y                168
.define CENTER_X_FLOAT          320.0
.define CENTER_Y_FLOAT          168.0

.define VAR_MUSIC_START         0x1000  ; the frame in which the music started
.define VAR_BEAT                0x1001  ; beats since then
.define VAR_PULSE               0x1002  ; float: 1 on a beat, falling to 0 before the next
.define VAR_BAR_COLOUR          0x1003  ; the colour of the current bar, without alpha

.define COLOR_NIGHT             0xFF1E0B0A ; #0A0B1E
.define COLOR_SKY               0xFF6A2E3C ; #3C2E6A
.define COLOR_MOON              0xFFE8F4FF ; #FFF4E8
.define COLOR_MOON_HALO         0x38FFE0C0 ; #C0E0FF, faint
.define COLOR_CLOUD             0x60E0C8C8 ; #C8C8E0
.define COLOR_FAR_HILLS         0xFF5A2E3E ; #3E2E5A
.define COLOR_NEAR_HILLS        0xFF32161E ; #1E1632
.define COLOR_SHADOW            0x80FFFFFF
.define COLOR_VIGNETTE          0xB0FFFFFF
.define COLOR_TITLE             0xFFFFFFFF
.define COLOR_CAPTION           0xFFC0A8A0 ; #A0A8C0

start:
        CALL define_regions
        ; Different sparks every time: the generator starts from the date and time.
        IN R0, TIMER_CurrentTime
        IN R1, TIMER_CurrentDate
        IMUL R1, 86400
        IADD R0, R1
        OUT RNG_CurrentValue, R0
        CALL start_music
frame:
        CALL follow_beat
        CALL draw_sky
        CALL draw_clouds
        CALL draw_hills
        CALL draw_centrepiece
        CALL draw_sparks
        CALL draw_vignette
        CALL draw_captions
        WAIT
        JMP frame

; start_music: the four voices start together on channels 0-3 and loop; their sounds have the
; same length, so they stay together.
start_music:
        IN R0, TIMER_FrameCounter
        MOV [VAR_MUSIC_START], R0
        MOV R0, 0
        MOV R1, SOUND_BASS
        MOV R2, 1.0
        CALL play_loop
        MOV R0, 1
        MOV R1, SOUND_LEAD
        MOV R2, 0.9
        CALL play_loop
        MOV R0, 2
        MOV R1, SOUND_ARPEGGIO
        MOV R2, 0.8
        CALL play_loop
        MOV R0, 3
        MOV R1, SOUND_DRUMS
        MOV R2, 1.0
        JMP play_loop

; follow_beat: keeps VAR_BEAT, VAR_PULSE and VAR_BAR_COLOUR in step with the music, and on each
; beat throws a burst of sparks with a bell. Changes R0-R5.
follow_beat:
        IN R0, TIMER_FrameCounter
        MOV R1, [VAR_MUSIC_START]
        ISUB R0, R1
        MOV R1, R0
        IDIV R0, BEAT_FRAMES
        MOV [VAR_BEAT], R0
        IDIV R0, BAR_BEATS
        IMOD R0, 4
        MOV R0, [R0+palette]
        MOV [VAR_BAR_COLOUR], R0
        IMOD R1, BEAT_FRAMES             ; frames into the beat
        MOV R2, BEAT_FRAMES
        ISUB R2, R1
        CIF R2
        FDIV R2, 30.0
        FMUL R2, R2
        MOV [VAR_PULSE], R2
        JT R1, follow_beat_trickle
        MOV R0, 16
        CALL spawn_sparks
        ; The bell rings on channel 4, stepping through four pitches over the bar.
        MOV R3, [VAR_BEAT]
        IMOD R3, BAR_BEATS
        MOV R3, [R3+bell_pitches]
        MOV R0, 4
        MOV R1, SOUND_SPARKLE
        MOV R2, 0.35
        JMP play_sound_pitched
follow_beat_trickle:
        MOV R0, 1
        JMP spawn_sparks

; draw_sky: night, a violet glow from above, the moon with its halo.
draw_sky:
        OUT GPU_ClearColor, COLOR_NIGHT
        OUT GPU_Command, GPU_ClearScreen
        OUT GPU_MultiplyColor, COLOR_SKY
        MOV R0, REGION_SKY
        MOV R1, 0
        MOV R2, 0
        MOV R3, SCREEN_WIDTH
        MOV R4, 260
        CALL fill_rect
        OUT GPU_MultiplyColor, COLOR_MOON
        OUT GPU_SelectedRegion, REGION_MOON
        OUT GPU_DrawingPointX, 524
        OUT GPU_DrawingPointY, 70
        OUT GPU_Command, GPU_DrawRegion
        OUT GPU_ActiveBlending, GPU_BlendingAdd
        OUT GPU_MultiplyColor, COLOR_MOON_HALO
        MOV R0, REGION_GLOW
        MOV R1, 524
        MOV R2, 70
        MOV R3, 3.0
        MOV R4, 0.0
        CALL draw_sprite
        OUT GPU_ActiveBlending, GPU_BlendingAlpha
        RET

; draw_clouds: three clouds drifting right at their own speeds, coming round again.
draw_clouds:
        OUT GPU_MultiplyColor, COLOR_CLOUD
        IN R5, TIMER_FrameCounter
        MOV R0, REGION_CLOUD
        MOV R4, 0.0
        MOV R1, R5
        IDIV R1, 3
        CALL cloud_x
        MOV R2, 60
        MOV R3, 1.4
        CALL draw_sprite
        MOV R1, R5
        IDIV R1, 5
        IADD R1, 330
        CALL cloud_x
        MOV R2, 112
        MOV R3, 1.0
        CALL draw_sprite
        MOV R1, R5
        IDIV R1, 2
        IADD R1, 620
        CALL cloud_x
        MOV R2, 150
        MOV R3, 1.8
        JMP draw_sprite

; cloud_x: R1 = distance travelled. Returns R1 = x on a 900-pixel round that starts off the
; left edge.
cloud_x:
        IMOD R1, 900
        ISUB R1, 130
        RET

; draw_hills: two ranges of hills, the far one scrolling slower than the near one.
draw_hills:
        OUT GPU_MultiplyColor, COLOR_FAR_HILLS
        IN R0, TIMER_FrameCounter
        IDIV R0, 4
        MOV R1, 244
        CALL draw_hill_range
        MOV R1, 0
        MOV R2, 300
        MOV R3, SCREEN_WIDTH
        MOV R4, 60
        MOV R0, REGION_SOLID
        CALL fill_rect
        OUT GPU_MultiplyColor, COLOR_NEAR_HILLS
        IN R0, TIMER_FrameCounter
        IDIV R0, 2
        IADD R0, 100
        MOV R1, 290
        CALL draw_hill_range
        MOV R1, 0
        MOV R2, 350
        MOV R3, SCREEN_WIDTH
        MOV R4, 10
        MOV R0, REGION_SOLID
        JMP fill_rect

; draw_hill_range: R0 = how far it scrolled, R1 = its top. Four copies of the hills side by
; side, drawn as they are. Changes R0, R2.
draw_hill_range:
        IMOD R0, HILLS_WIDTH
        ISGN R0                         ; the first copy starts up to 255 pixels left of the screen
        OUT GPU_SelectedRegion, REGION_HILLS
        OUT GPU_DrawingPointY, R1
        MOV R2, 4
draw_hill_range_copy:
        OUT GPU_DrawingPointX, R0
        OUT GPU_Command, GPU_DrawRegion
        IADD R0, HILLS_WIDTH
        ISUB R2, 1
        JT R2, draw_hill_range_copy
        RET
