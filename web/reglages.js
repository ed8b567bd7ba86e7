// Réglages de l'enseignant pour la page des élèves. Modifiez ce fichier
// (à côté de index.html) avant de distribuer le dossier.
//   constantes : true pour montrer aux élèves les constantes du moteur et
//                les courbes du modèle dans le relevé ; false pour les cacher.
// L'adresse de la page peut aussi le demander : index.html?constantes=1
/** @type {any} */ (window).ARDEMIX_REGLAGES = {
  constantes: false,
};
