# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Signing with the release key, for make-release and make-repositories, which source this file.
# PLANET_SCANNER_SIGNING_KEY names the secret OpenPGP key by its fingerprint, in the GnuPG home
# (GNUPGHOME, by default ~/.gnupg); while one key takes over from another, it names both, the old
# first, and everything is signed with both, but for the .rpm files, which hold one signature:
# the last key's. docs/releasing.md says how the key is made, kept and replaced.
#
# Every signature has a SHA-512 digest and is dated at SOURCE_DATE_EPOCH, the release's time, or
# at the creation of the newest of the keys' signing keys when that is later or there is no
# release time (no one accepts a signature older than its key), so that the same files signed
# with the same key give the same signature, whenever they are signed.

read -ra signing_keys <<<"${PLANET_SCANNER_SIGNING_KEY:-}"

signing_time() {
    local created
    created=$(gpg --batch --no-auto-check-trustdb --with-colons --list-secret-keys -- \
        "${signing_keys[@]}" 2>/dev/null |
        awk -F: '($1 == "sec" || $1 == "ssb") && $12 ~ /s/ && $6 > newest { newest = $6 }
                 END { print newest + 0 }')
    local release=${SOURCE_DATE_EPOCH:-0}
    echo $((release > created ? release : created))
}

# Runs a signing command at the signing time; quiet unless it fails (gpg warns of the time).
at_signing_time() { # <command>...
    local errors
    if ! errors=$("$@" 2>&1 </dev/null); then
        printf '%s\n' "$errors" >&2
        return 1
    fi
}

signing_gpg() { # <gpg arguments>...
    local key users=()
    for key in "${signing_keys[@]}"; do
        users+=(--local-user "$key")
    done
    at_signing_time gpg --batch --yes "${users[@]}" --digest-algo SHA512 \
        --faked-system-time "$(signing_time)!" "$@"
}

sign_detached() { # <file>: writes <file>.asc
    signing_gpg --armor --detach-sign --output "$1.asc" -- "$1"
}

# An apt repository's Release, signed in both of apt's forms: InRelease and Release.gpg.
sign_apt_release() { # <folder with Release>
    signing_gpg --clearsign --output "$1/InRelease" -- "$1/Release"
    signing_gpg --armor --detach-sign --output "$1/Release.gpg" -- "$1/Release"
}

# rpm's own signature, in the package's header, made by gpg as above.
sign_rpm() { # <.rpm>
    at_signing_time rpmsign --addsign --define "__gpg $(command -v gpg)" \
        --define "_gpg_name ${signing_keys[-1]}" --define "_gpg_digest_algo sha512" \
        --define "_gpg_sign_cmd_extra_args --batch --faked-system-time=$(signing_time)!" "$1"
}

# The public keys, as <name>.pgp (binary, as apt's Signed-By and gpgv take them) and <name>.asc.
export_public_key() { # <name>
    gpg --batch --export --export-options export-minimal -- "${signing_keys[@]}" >"$1.pgp"
    gpg --batch --armor --export --export-options export-minimal -- "${signing_keys[@]}" >"$1.asc"
    [[ -s $1.pgp ]]
}
