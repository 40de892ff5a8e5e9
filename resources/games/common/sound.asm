; ---- Sound: starting sounds on channels ----------------------------------------------------

; play_sound: R0 = channel, R1 = sound, R2 = volume (float). Plays the sound from its start at
; its own pitch, stopping whatever the channel played. Changes R3.
play_sound:
        MOV R3, 1.0
; play_sound_pitched: as play_sound, with R3 = speed (float): 2.0 plays an octave higher.
play_sound_pitched:
        OUT SPU_SelectedChannel, R0
        OUT SPU_Command, SPU_StopSelectedChannel
        OUT SPU_ChannelAssignedSound, R1
        OUT SPU_ChannelVolume, R2
        OUT SPU_ChannelSpeed, R3
        OUT SPU_Command, SPU_PlaySelectedChannel
        RET

; play_loop: as play_sound, for a sound that then repeats until its channel is stopped.
; Changes R3.
play_loop:
        OUT SPU_SelectedSound, R1
        OUT SPU_SoundPlayWithLoop, 1
        JMP play_sound
