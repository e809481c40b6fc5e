# fish completion for quorvel-cli: commands, their options, the values of explain's --format,
# --byte-order and --rounding, and file names in the INPUT and OUTPUT slots of batch.

set -l commands to-hex single-to-float double-to-float code signed batch explain

# Succeeds when the word under the cursor fills one of the given slots of batch
# (1 DIRECTION, 2 INPUT, 3 OUTPUT, 4 DECIMALS, 5 PRECISION); options fill none, "-" fills one.
function __quorvel_cli_batch_slot
    set -l words (commandline -opc)
    test (count $words) -ge 2; and test "$words[2]" = batch; or return 1
    set -l slot 1
    for word in $words[3..-1]
        string match -q -r -- '^-.' $word; or set slot (math $slot + 1)
    end
    contains -- $slot $argv
end

complete -c quorvel-cli -f
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -l help -d 'Print the usage'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a to-hex -d 'Patterns and scientific form of a decimal value'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a single-to-float -d 'Decimal value of a single-precision pattern'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a double-to-float -d 'Decimal value of a double-precision pattern'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a code -d 'Signed and unsigned readings of a 32-bit word'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a signed -d 'Machine-code word of a signed integer'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a batch -d 'Convert a text file line by line'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -a explain -d 'A value in one binary or decimal format, field by field'

complete -c quorvel-cli -n "__fish_seen_subcommand_from $commands" -l help -d 'Print the usage'
complete -c quorvel-cli -n "__fish_seen_subcommand_from single-to-float double-to-float" -l decimals -x -d 'Decimals of the float field'
complete -c quorvel-cli -n "__fish_seen_subcommand_from explain" -l format -x -d 'Binary or decimal format' \
    -a 'binary16 half bfloat16 tf32 binary32 single binary64 double x87 binary128 quad binary160 binary192 binary224 binary256 octuple e4m3fn e4m3fnuz e5m2fnuz e4m3b11fnuz e8m0fnu e3m2fn e2m3fn e2m1fn e5m2 e4m3 e3m4 decimal32 decimal64 decimal128 bid32 bid64 bid128 _Decimal32 _Decimal64 _Decimal128 decimal32dpd decimal64dpd decimal128dpd dpd32 dpd64 dpd128'
complete -c quorvel-cli -n "__fish_seen_subcommand_from explain" -l byte-order -x -d 'Order of the bytes' \
    -a 'ABCD DCBA BADC CDAB'
complete -c quorvel-cli -n "__fish_seen_subcommand_from explain" -l rounding -x -d 'How a decimal rounds' \
    -a 'nearest-even nearest-away toward-zero up down'
complete -c quorvel-cli -n "__fish_seen_subcommand_from explain" -l saturate -d 'Largest finite instead of infinity or NaN'
complete -c quorvel-cli -n "__fish_seen_subcommand_from explain" -l json -d 'JSON objects'
complete -c quorvel-cli -n "__fish_seen_subcommand_from explain" -l all -d 'Every pattern of the format'
complete -c quorvel-cli -n "__quorvel_cli_batch_slot 1" -l quiet -d 'No line per input line'
complete -c quorvel-cli -n "__fish_seen_subcommand_from to-hex single-to-float double-to-float code signed explain" \
    -l line-buffered -d 'Hand each row over at once'

complete -c quorvel-cli -n "__quorvel_cli_batch_slot 1" -a '0' -d 'Decimal values to patterns'
complete -c quorvel-cli -n "__quorvel_cli_batch_slot 1" -a '1' -d 'Patterns to decimal values'
complete -c quorvel-cli -n "__quorvel_cli_batch_slot 2 3" -F
complete -c quorvel-cli -n "__quorvel_cli_batch_slot 2" -a '-' -d 'Standard input'
complete -c quorvel-cli -n "__quorvel_cli_batch_slot 3" -a '-' -d 'Standard output'
complete -c quorvel-cli -n "__quorvel_cli_batch_slot 5" -a '0' -d 'Single precision'
complete -c quorvel-cli -n "__quorvel_cli_batch_slot 5" -a '1' -d 'Double precision'
