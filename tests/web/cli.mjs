// quorvel-cli explain, whose answers the page must show.
import { execFileSync } from 'node:child_process';

const CLI = process.env.QUORVEL_CLI;

// quorvel-cli explain with `args`: its standard output, whatever its exit status.
export function explain(args) {
  try {
    return execFileSync(CLI, ['explain', ...args], { encoding: 'utf8' });
  } catch (error) {
    if (error.status === 1) return error.stdout;
    throw error;
  }
}

// quorvel-cli's options for a case of the tables: {format, order, rounding, saturate}.
export function cliOptions({ format, order, rounding, saturate }) {
  const args = ['--format', format];
  if (order) args.push('--byte-order', order);
  if (rounding) args.push('--rounding', rounding);
  if (saturate) args.push('--saturate');
  return args;
}
