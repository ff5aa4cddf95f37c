# Filters of the zolm_deployment role: staged file names, the tool's
# --staged arguments, and its findings as lines that name the final paths.
import json


def zolm_staged_files(files, stage):
    """[{final, staged}] for each file: its name in the staging directory
    is its place in the list and its base name, so that two files of one
    name in different directories do not meet."""
    pairs = []
    for index, f in enumerate(files):
        name = f['dest'].rstrip('/').rsplit('/', 1)[-1]
        pairs.append({'final': f['dest'], 'staged': '%s/%d-%s' % (stage, index, name)})
    return pairs


def zolm_staged_args(pairs, skip=None):
    """--staged FINAL=STAGED for every file but the deployment file (the
    first, given with --deployment) and SKIP."""
    args = []
    for p in pairs[1:]:
        if p['final'] != skip:
            args += ['--staged', '%s=%s' % (p['final'], p['staged'])]
    return args


def zolm_findings(result, pairs=()):
    """What a --check --json or --probe --json run found, one line a finding,
    with staged paths shown as their final ones; the raw output when it is
    not the tool's JSON (a usage error)."""
    def final(text):
        for p in pairs:
            text = text.replace(p['staged'], p['final'])
        return text

    lines = []
    try:
        records = json.loads(result.get('stdout') or '[]')
    except ValueError:
        records = None
    if isinstance(records, list):
        for r in records:
            if not isinstance(r, dict) or r.get('severity') not in ('error', 'warning'):
                continue
            where = r.get('file') or r.get('subject') or ''
            if r.get('line'):
                where += ':%s' % r['line']
            text = '%s: %s: %s' % (where, r['severity'], r.get('message', ''))
            if r.get('fix'):
                text += '; ' + r['fix']
            lines.append(final(text))
    else:
        lines += (result.get('stdout') or '').splitlines()
    lines += (result.get('stderr') or '').splitlines()
    lines.append('exit status %s' % result.get('rc'))
    return [final(line) for line in lines]


class FilterModule(object):
    def filters(self):
        return {
            'zolm_staged_files': zolm_staged_files,
            'zolm_staged_args': zolm_staged_args,
            'zolm_findings': zolm_findings,
        }
