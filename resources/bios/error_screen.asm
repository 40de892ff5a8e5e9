; ---- Hardware errors: the error screen -----------------------------------------------------
; A failing instruction leaves the error code in R0, the instruction pointer (already past the
; instruction and its immediate) in R1, the instruction word in R2 and the immediate value in
; R3, and the CPU continues here in the next frame. The screen stays until the console is reset.

.define ERROR_CODES             11      ; codes 0-10 have names; others are shown as numbers
.define DETAIL_LABEL_X          64
.define DETAIL_VALUE_X          272

.define CLEAR_ERROR_BACKGROUND  0xFF1F1614 ; #14161F
.define COLOR_ERROR_BAND        0x1E26B3 ; #B3261E
.define COLOR_ERROR_INTRO       0xC2AEA7 ; #A7AEC2
.define COLOR_ERROR_NAME        0x47C2FF ; #FFC247
.define COLOR_ERROR_TEXT        0xF2E9E6 ; #E6E9F2
.define COLOR_ERROR_PANEL       0x382823 ; #232838
.define COLOR_ERROR_LABEL       0xAC948C ; #8C94AC

error_handler:
        ; Keep what the program left before anything overwrites it.
        MOV [VAR_ERROR_CODE], R0
        MOV [VAR_ERROR_POINTER], R1
        MOV [VAR_ERROR_INSTRUCTION], R2
        MOV [VAR_ERROR_IMMEDIATE], R3
        ; A hardware error resets the stack, but a program may also jump here by itself.
        MOV R14, STACK_TOP
        MOV R15, STACK_TOP
        ; The failed program's sounds would otherwise go on playing under the error screen.
        OUT SPU_Command, SPU_StopAllChannels
        ; The program left the GPU in any state and may have changed the BIOS regions.
        CALL reset_gpu_state
        CALL define_regions
        MOV R0, 255
        MOV [VAR_FADE], R0
error_frame:
        CALL draw_error_screen
        WAIT
        JMP error_frame

; draw_error_screen: the whole screen, from the values kept by error_handler. Changes R0-R5.
draw_error_screen:
        PUSH R6
        OUT GPU_ClearColor, CLEAR_ERROR_BACKGROUND
        OUT GPU_Command, GPU_ClearScreen
        ; The title on a red band, with the warning sign.
        MOV R0, COLOR_ERROR_BAND
        CALL set_solid_color
        MOV R1, 0
        MOV R2, 0
        MOV R3, SCREEN_WIDTH
        MOV R4, 56
        CALL fill_rect
        MOV R0, COLOR_WHITE
        CALL set_solid_color
        MOV R0, REGION_WARNING
        MOV R1, 38
        MOV R2, 28
        CALL draw_picture
        MOV R0, 2
        CALL set_text_size
        MOV R0, error_title
        MOV R1, 72
        MOV R2, 12
        CALL draw_text
        MOV R0, 1
        CALL set_text_size
        MOV R0, COLOR_ERROR_INTRO
        CALL set_solid_color
        MOV R0, error_intro
        MOV R1, 40
        MOV R2, 76
        CALL draw_text
        ; What went wrong: a name in large letters, then a sentence.
        MOV R0, COLOR_ERROR_NAME
        CALL set_solid_color
        MOV R0, 2
        CALL set_text_size
        MOV R6, [VAR_ERROR_CODE]
        MOV R0, R6                      ; R0 = 1 for a code with a name
        IGE R0, 0
        MOV R1, R6
        ILT R1, ERROR_CODES
        AND R0, R1
        MOV R1, 40
        MOV R2, 100
        JF R0, draw_error_unknown
        MOV R0, [R6+error_names]
        CALL draw_text
        MOV R0, [R6+error_explanations]
        JMP draw_error_explanation
draw_error_unknown:
        MOV R0, unknown_error_name
        CALL draw_text
        MOV R0, R6
        CALL format_decimal
        CALL draw_text
        MOV R0, unknown_error_explanation
draw_error_explanation:
        PUSH R0
        MOV R0, 1
        CALL set_text_size
        MOV R0, COLOR_ERROR_TEXT
        CALL set_solid_color
        POP R0
        MOV R1, 40
        MOV R2, 140
        CALL draw_text
        ; The values, on a panel.
        MOV R0, COLOR_ERROR_PANEL
        CALL set_solid_color
        MOV R1, 40
        MOV R2, 176
        MOV R3, 560
        MOV R4, 116
        CALL fill_rect
        MOV R0, label_code
        MOV R2, 190
        MOV R3, [VAR_ERROR_CODE]
        MOV R4, format_decimal
        CALL draw_detail_row
        MOV R0, label_pointer
        MOV R2, 214
        MOV R3, [VAR_ERROR_POINTER]
        MOV R4, format_hex
        CALL draw_detail_row
        MOV R0, label_instruction
        MOV R2, 238
        MOV R3, [VAR_ERROR_INSTRUCTION]
        MOV R4, format_hex
        CALL draw_detail_row
        MOV R0, label_immediate
        MOV R2, 262
        MOV R3, [VAR_ERROR_IMMEDIATE]
        MOV R4, format_hex
        CALL draw_detail_row
        MOV R0, COLOR_ERROR_LABEL
        CALL set_solid_color
        MOV R0, error_hint
        MOV R2, 320
        CALL draw_text_centered
        POP R6
        RET

; draw_detail_row: R0 = a label, R2 = the row's top, R3 = a value, R4 = the routine that turns
; it into text (format_hex or format_decimal). Changes R0-R5.
draw_detail_row:
        PUSH R3
        PUSH R4
        PUSH R0
        MOV R0, COLOR_ERROR_LABEL
        CALL set_solid_color
        POP R0
        MOV R1, DETAIL_LABEL_X
        CALL draw_text
        MOV R0, COLOR_WHITE
        CALL set_solid_color
        POP R4
        POP R0
        CALL R4
        MOV R1, DETAIL_VALUE_X
        JMP draw_text

error_title:
        .string "HARDWARE ERROR"
error_intro:
        .string "The program has stopped because of this error:"
error_hint:
        .string "Reset the console to start again."
label_code:
        .string "Error code"
label_pointer:
        .string "Instruction pointer"
label_instruction:
        .string "Instruction"
label_immediate:
        .string "Immediate value"

; Names and explanations, indexed by error code.
error_names:
        .integer name_memory_read, name_memory_write, name_port_read, name_port_write
        .integer name_stack_overflow, name_stack_underflow, name_division, name_arc_cosine
        .integer name_arc_tangent, name_logarithm, name_power
error_explanations:
        .integer explain_memory_read, explain_memory_write, explain_port_read, explain_port_write
        .integer explain_stack_overflow, explain_stack_underflow, explain_division, explain_arc_cosine
        .integer explain_arc_tangent, explain_logarithm, explain_power

name_memory_read:
        .string "Invalid memory read"
name_memory_write:
        .string "Invalid memory write"
name_port_read:
        .string "Invalid port read"
name_port_write:
        .string "Invalid port write"
name_stack_overflow:
        .string "Stack overflow"
name_stack_underflow:
        .string "Stack underflow"
name_division:
        .string "Division by zero"
name_arc_cosine:
        .string "Arc cosine out of range"
name_arc_tangent:
        .string "Arc tangent not defined"
name_logarithm:
        .string "Logarithm out of range"
name_power:
        .string "Power has no real solution"
unknown_error_name:
        .string "Unknown error "

explain_memory_read:
        .string "The program read from an address where no memory is connected."
explain_memory_write:
        .string "The program wrote to read-only memory or to a missing address."
explain_port_read:
        .string "The program read a port that does not exist or cannot be read."
explain_port_write:
        .string "The program wrote a port that does not exist or cannot be written."
explain_stack_overflow:
        .string "PUSH or CALL found the stack full: the stack pointer reached 0."
explain_stack_underflow:
        .string "POP or RET found the stack empty: more was taken than was put on."
explain_division:
        .string "A division or remainder had a divisor of zero."
explain_arc_cosine:
        .string "ACOS was given a value outside -1 to 1."
explain_arc_tangent:
        .string "ATAN2 was given zero for both of its values."
explain_logarithm:
        .string "LOG was given zero or a negative number."
explain_power:
        .string "POW was given a negative base and a fractional exponent."
unknown_error_explanation:
        .string "The error entry was reached with a code that has no meaning."
